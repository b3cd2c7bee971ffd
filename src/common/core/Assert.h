#pragma once
// Assertion reports. An assertion names the failed condition, the logical
// source path (for example "src/common/GVector") and the line; both are
// stable parts of the report, so they are passed explicitly.
#include <functional>

namespace zcore {

struct AssertionReport {
  const char* condition;
  const char* file;
  int line;
};

// Receives every report. The default handler writes the report to stderr
// and returns. A test handler may record the report or throw.
using AssertionHandler = std::function<void(const AssertionReport&)>;

// Installs a handler (an empty one restores the default); returns the old one.
AssertionHandler set_assertion_handler(AssertionHandler handler);

// Reports a failed check and returns: the caller then goes on as its
// contract states (for example a failed allocation returns 0x40000001).
void report_assertion(const char* condition, const char* file, int line);

// Reports a failed check that the caller cannot survive (an index past the
// end of a container): if the handler returns, the process aborts, so no
// out-of-range access ever happens.
[[noreturn]] void fail_assertion(const char* condition, const char* file, int line);

}  // namespace zcore

// Soft check: report and continue.
#define ZCORE_REPORT_IF_NOT(cond, file, line) \
  do {                                        \
    if (!(cond)) ::zcore::report_assertion(#cond, file, line); \
  } while (0)

// Hard check: report, then never continue past the failed condition.
#define ZCORE_CHECK(cond, text, file, line)  \
  do {                                       \
    if (!(cond)) [[unlikely]] ::zcore::fail_assertion(text, file, line); \
  } while (0)
