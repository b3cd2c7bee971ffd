/*
 * Routes failed checks to one process-wide handler, or to stderr when none is set. The handler
 * slot is touched only under its mutex, and a hard check goes through the same report before
 * aborting.
 */
#include "common/core/Assert.h"

#include <cstdio>
#include <cstdlib>
#include <mutex>

namespace zcore {
namespace {

std::mutex& handler_mutex() {
  static std::mutex m;
  return m;
}

AssertionHandler& handler_slot() {
  static AssertionHandler handler;
  return handler;
}

void default_handler(const AssertionReport& r) {
  std::fprintf(stderr, "Assertion failed: %s, file %s, line %d\n", r.condition, r.file, r.line);
}

}  // namespace

AssertionHandler set_assertion_handler(AssertionHandler handler) {
  std::lock_guard<std::mutex> lock(handler_mutex());
  AssertionHandler old = std::move(handler_slot());
  handler_slot() = std::move(handler);
  return old;
}

void report_assertion(const char* condition, const char* file, int line) {
  AssertionHandler handler;
  {
    std::lock_guard<std::mutex> lock(handler_mutex());
    // The copy is called after the lock is released, so a handler may itself install another or
    // report again without deadlock.
    handler = handler_slot();
  }
  const AssertionReport report{condition, file, line};
  if (handler)
    handler(report);
  else
    default_handler(report);
}

void fail_assertion(const char* condition, const char* file, int line) {
  // A handler that throws leaves here by its exception, so the abort is not reached.
  report_assertion(condition, file, line);
  std::fprintf(stderr, "Aborting after failed assertion: %s\n", condition);
  std::abort();
}

}  // namespace zcore
