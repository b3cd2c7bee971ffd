/*
 * Sends lines to a log file and to standard output, steered by the shared g_log. Error lines pass
 * the latch in write_error and then share write_line with plain and trace lines; trace lines skip
 * the latch but carry the size cap. The file is opened and closed again for each write. Until
 * setLogFile has stored a path, the file half answers 1 and lines reach standard output alone.
 */
#include "frame/ErrorLog.h"

#include <fcntl.h>
#include <sys/stat.h>
#include <unistd.h>

#include <cstdio>
#include <cstring>

#include "frame/Conversions.h"
#include "zwin/Root.h"

ZPLUGIN_BEGIN

namespace {

struct LogState {
  char path[100] = "";
  int32_t append = 0;
  int32_t first_write = 1;
  int32_t latch = 0;
};
LogState g_log;

// Opens the log (truncating on the first write or without the append flag)
// and writes text and a line feed; a capped write stops at the trace limit.
int32_t write_file(const char* text, bool capped) noexcept {
  try {
    if (!text || !g_log.path[0]) return 1;
    std::string path = zwin_map_path(g_log.path);
    int flags = O_WRONLY | O_CREAT | O_NOFOLLOW | O_CLOEXEC;
    // Without the append flag each write replaces the file, so it holds just the latest line.
    flags |= g_log.first_write || !g_log.append ? O_TRUNC : O_APPEND;
    int fd = ::open(path.c_str(), flags, 0600);
    if (fd < 0) return 1;
    // Cleared only after a successful open, so a failed first attempt still leaves the next one to
    // replace the old log.
    g_log.first_write = 0;
#if defined(ZPLUGIN_XPCOM)
    struct stat st;
    // The size is taken before writing, so the last accepted line may carry the file past the
    // limit. After O_TRUNC it is 0 and the line passes.
    if (capped && (fstat(fd, &st) != 0 || st.st_size >= kTraceFileLimit)) {
      ::close(fd);
      return 1;
    }
#else
    (void)capped;
#endif
    std::string line = std::string(text) + "\n";
    bool ok = ::write(fd, line.data(), line.size()) == static_cast<ssize_t>(line.size());
    // close comes first in the condition so that it runs even after a short write.
    return ::close(fd) == 0 && ok ? 0 : 1;
  } catch (...) {
    return 1;
  }
}

int32_t write_line(const std::string& line, bool capped) noexcept {
  try {
    std::unique_ptr<char[]> text = stringToCString(line);
    // The file result is dropped on purpose of the contract: the console still gets the line and
    // the answer stays 0.
    write_file(text.get(), capped);
    writeLogConsole(text.get());
    return 0;
  } catch (...) {
    return 1;
  }
}

int32_t write_error(const std::string& line) noexcept {
  if (g_log.latch) return 1;
  // Set before writing, so an error line that the file refuses still uses up the latch.
  g_log.latch = 1;
  write_line(line, false);
  return 1;
}

}  // namespace

int32_t logError(const std::string& message) noexcept {
  try {
    return write_error("Error: message=[" + message + "]");
  } catch (...) {
    return 1;
  }
}

int32_t logErrorException(const std::string& message, const std::string& comment,
                          const std::exception& exception) noexcept {
  try {
    return write_error("Error: message=[" + message + "], comment=[" + comment + "], exception=[" +
                       charsToString(exception.what()) + "]");
  } catch (...) {
    return 1;
  }
}

int32_t writeLogLine(const std::string& line) noexcept { return write_line(line, false); }

int32_t writeLogFile(const char* text) noexcept { return write_file(text, false); }

int32_t writeLogConsole(const char* text) noexcept {
  if (!text) return 1;
  bool ok = std::fputs(text, stdout) >= 0 && std::fputc('\n', stdout) != EOF;
  std::fflush(stdout);
  return ok ? 0 : 1;
}

int32_t setLogFile(const char* path, int32_t append) noexcept {
  // A length of 99 plus the terminator just fills the array, which keeps the strcpy below within
  // bounds.
  if (!path || std::strlen(path) >= sizeof g_log.path) return 1;
  std::strcpy(g_log.path, path);
  // first_write is left alone: a path set after an earlier write is appended to when the flag is
  // set.
  g_log.append = append;
  return 0;
}

#if defined(ZPLUGIN_XPCOM)
int32_t logValue(const char* name, double value) noexcept {
  try {
    char buffer[100];
    // A null name prints as "", and snprintf cuts the line to 99 characters.
    std::snprintf(buffer, sizeof buffer, "%s=[%f]", name ? name : "", value);
    return write_line(buffer, true);
  } catch (...) {
    return 1;
  }
}

int32_t traceBegin(const char* tag) noexcept {
  try {
    return write_line(std::string("=== BEG ") + (tag ? tag : "") + " ===", true);
  } catch (...) {
    return 1;
  }
}

int32_t traceEnd(const char* tag) noexcept {
  try {
    return write_line(std::string("=== END ") + (tag ? tag : "") + " ===", true);
  } catch (...) {
    return 1;
  }
}
#endif

#if defined(ZPLUGIN_TEST_HOOKS)
void resetLogForTests() { g_log = LogState{}; }
#endif

ZPLUGIN_END
