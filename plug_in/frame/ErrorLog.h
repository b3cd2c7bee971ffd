#pragma once
// The plug-in's error log: one file and standard output. Process-wide
// state (one set per plug-in): the log path in Windows form (at most 99
// characters, mapped below the root when the file is opened), the append
// flag, the first-write flag (the first write of a process replaces the
// old log) and the error latch (only the first error line of a process is
// written). Every call runs on the host's UI thread.
#include <exception>
#include <string>

#include "frame/Flavour.h"

ZPLUGIN_BEGIN

// "Error: message=[message]", unless an error line was written before.
// Answers 1.
int32_t logError(const std::string& message) noexcept;
// "Error: message=[message], comment=[comment], exception=[text]".
int32_t logErrorException(const std::string& message, const std::string& comment,
                          const std::exception& exception) noexcept;
// The line to the log file and to standard output; 1 when writing raised
// an exception, else 0 (a line the file could not take is lost silently).
int32_t writeLogLine(const std::string& line) noexcept;
// The file half: opened without following a link, created with mode 0600,
// truncated on the first write or without the append flag. 1 on failure.
int32_t writeLogFile(const char* text) noexcept;
int32_t writeLogConsole(const char* text) noexcept;
// Stores the path and the append flag; a null path or one of 100 or more
// characters is refused (answers 1, the old path stays).
int32_t setLogFile(const char* path, int32_t append) noexcept;

#if defined(ZPLUGIN_XPCOM)
// Trace and value lines go around the latch. Once the log file holds
// kTraceFileLimit bytes they reach standard output only: the browser
// plug-in traces every paint.
constexpr long long kTraceFileLimit = 16ll << 20;
// "name=[value]" with the value in "%f" form (100 characters at most).
int32_t logValue(const char* name, double value) noexcept;
// "=== BEG tag ===" and "=== END tag ===".
int32_t traceBegin(const char* tag) noexcept;
int32_t traceEnd(const char* tag) noexcept;
#endif

#if defined(ZPLUGIN_TEST_HOOKS)
// Test builds only: the log state as a fresh process has it.
void resetLogForTests();
#endif

ZPLUGIN_END
