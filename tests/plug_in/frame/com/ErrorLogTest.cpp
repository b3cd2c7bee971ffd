/*
 * Checks what the frame writes to its log file and to standard output when something fails. Each
 * scenario runs through run_log_scenario in a child process of its own, because the first logged
 * error sets a latch that silences later ones for the rest of the process. The parent then
 * compares the file and the output that the child left behind. Further tests cover replacing or
 * appending, file permissions, links and a missing folder.
 */
#include <fcntl.h>
#include <sys/stat.h>
#include <unistd.h>

#include <fstream>

#include "frame/ExceptionGuard.h"
#include "frame/PollingTimers.h"
#include "plug_in/frame/LogScenario.h"
#include "zwin/Window.h"

namespace {

using namespace zplugin;

// One row of the table: what the child does and what it must leave behind. The name only labels a
// failing row.
struct LogCase {
  const char* name;
  std::function<void()> scenario;
  const char* log;     // the log file's text
  const char* output;  // standard output (null: the same as the log)
};

// Throws the standard exception without a text, as a failed creation does.
int32_t failing_creation() { throw StandardException(); }

TEST(ErrorLogTest, FailuresReachAFreshLogOnce) {
  const LogCase cases[] = {
      {"method without a text handler",
       [] { EXPECT_EQ(guardMethod("CZMapCtl::getNewRoute", kMethodFailure, failing_creation), kComFailure); },
       "Error: message=[CZMapCtl::getNewRoute]\n", nullptr},
      {"standard exception with a text",
       [] {
         guardReporting("NSTimerMap::timerProcedure", 0, []() -> int { throw StandardException("gpTimer is NULL"); });
       },
       "Error: message=[NSTimerMap::timerProcedure], comment=[exception], exception=[gpTimer is NULL]\n", nullptr},
      {"standard exception without a text",
       [] { guardReporting("initialize_bitmap", 1, failing_creation); },
       "Error: message=[initialize_bitmap], comment=[exception], exception=[]\n", nullptr},
      {"any other exception under a reporting guard",
       [] { guardReporting("OnDraw", 1, []() -> int { throw 7; }); }, "Error: message=[OnDraw]\n", nullptr},
      {"a second failure writes nothing",
       [] {
         // The first error sets the latch, which holds back both later calls, including the one
         // that goes through logErrorException.
         logError("failed to init MapModel");
         logError("CZMapCtl::set_settings");
         logErrorException("initialize_bitmap", "exception", StandardException("m_bitmapBuffer is NULL"));
       },
       "Error: message=[failed to init MapModel]\n", nullptr},
      {"plain lines are not latched",
       [] {
         logError("first");
         // writeLogLine does not look at the latch, so this line follows the error into the file.
         writeLogLine("Some buffer is NULL, fails");
       },
       "Error: message=[first]\nSome buffer is NULL, fails\n", nullptr},
      {"a path of 100 characters is refused, 99 are taken",
       [] {
         // The three characters of the drive prefix and 97 letters make 100. Both refused calls
         // leave the earlier path in force, so the error still lands in the usual log; the path of
         // 99 is taken only after that line is written.
         std::string long_path = "C:\\" + std::string(97, 'a');
         EXPECT_EQ(long_path.size(), 100u);
         EXPECT_EQ(setLogFile(long_path.c_str(), 1), 1);
         EXPECT_EQ(setLogFile(nullptr, 1), 1);
         logError("kept path");
         long_path.pop_back();
         EXPECT_EQ(setLogFile(long_path.c_str(), 1), 0);
       },
       "Error: message=[kept path]\n", nullptr},
  };
  for (const LogCase& c : cases) {
    SCOPED_TRACE(c.name);
    LogRun run = run_log_scenario(c.scenario);
    EXPECT_EQ(run.child.file, c.log);
    // A null output means the child printed the same text that it logged.
    EXPECT_EQ(run.child.output, c.output ? c.output : c.log);
  }
}

TEST(ErrorLogTest, FirstWriteReplacesTheOldLogAndLaterOnesAppend) {
  // The setup step runs after the root is made and before the child starts, so the old text is
  // already there at the first write.
  auto old_log = [](const zgeo_test::TempDir&) { std::ofstream(zwin_map_path(kLogPath)) << "old run\n"; };
  // The scenario helper chose append mode, yet the first write of the process still drops the old
  // text; only from the second write on are lines added.
  LogRun append = run_log_scenario(
      [] {
        writeLogLine("a");
        writeLogLine("b");
      },
      true, old_log);
  EXPECT_EQ(append.child.file, "a\nb\n");
  LogRun truncate = run_log_scenario(
      [] {
        // Mode 0 starts the file anew at each write, so b replaces a.
        setLogFile(kLogPath, 0);
        writeLogLine("a");
        writeLogLine("b");
      },
      true, old_log);
  EXPECT_EQ(truncate.child.file, "b\n");
}

TEST(ErrorLogTest, LogFileIsPrivateAndNeverFollowsALink) {
  LogRun created = run_log_scenario([] {
    writeLogLine("line");
    struct stat s {};
    stat(zwin_map_path(kLogPath).c_str(), &s);
    EXPECT_EQ(s.st_mode & 0777, 0600u);
    // The mode is printed as well, so the parent can check it in the child's output, after the log
    // line itself.
    std::printf("%o\n", static_cast<unsigned>(s.st_mode & 0777));
  });
  EXPECT_EQ(created.child.output, "line\n600\n");
  // A link at the log's place is not written through.
  std::string target;
  LogRun linked = run_log_scenario(
      [&] {
        // The error still reaches standard output, while the linked file must keep its old text.
        // target can be read here because the setup step fills it before the child is started.
        logError("through a link");
        std::ifstream in(target);
        std::printf("%s", std::string(std::istreambuf_iterator<char>(in), {}).c_str());
      },
      true,
      [&](const zgeo_test::TempDir& root) {
        target = root.path("elsewhere.txt");
        std::ofstream(target) << "untouched\n";
        ASSERT_EQ(symlink(target.c_str(), zwin_map_path(kLogPath).c_str()), 0);
      });
  EXPECT_EQ(linked.child.output, "Error: message=[through a link]\nuntouched\n");
}

TEST(ErrorLogTest, MissingFolderLosesTheLineButStandardOutputHasIt) {
  LogRun run = run_log_scenario(
      [] {
        // Both functions answer 1 when the file cannot be written. Only logError prints its line
        // as well; writeLogFile leaves no trace, as the expected output shows.
        EXPECT_EQ(logError("CZMapCtl::CZMapCtl"), 1);
        EXPECT_EQ(writeLogFile("x"), 1);
        EXPECT_EQ(writeLogFile(nullptr), 1);
      },
      false);
  EXPECT_EQ(run.child.file, "");
  EXPECT_FALSE(std::filesystem::exists(run.log_file));
  EXPECT_EQ(run.child.output, "Error: message=[CZMapCtl::CZMapCtl]\n");
}

}  // namespace
