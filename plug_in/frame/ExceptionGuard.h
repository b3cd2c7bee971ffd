#pragma once
// The guard around every scriptable method, message handler, drawing step
// and timer procedure. guardMethod logs any failure as "Error: message=[tag]";
// guardReporting first gives a StandardException's text to the log with the
// comment "exception". Either answers the caller's failure value then; state
// changed before the failure stays changed.
#include <utility>

#include "frame/ErrorLog.h"
#include "frame/StandardException.h"

ZPLUGIN_BEGIN

template <class Result, class Body>
Result guardMethod(const char* tag, Result failure, Body&& body) noexcept {
  try {
    return std::forward<Body>(body)();
  } catch (...) {
    logError(tag);
    return failure;
  }
}

template <class Result, class Body>
Result guardReporting(const char* tag, Result failure, Body&& body) noexcept {
  try {
    return std::forward<Body>(body)();
  } catch (const StandardException& e) {
    logErrorException(tag, "exception", e);
    return failure;
  } catch (...) {
    logError(tag);
    return failure;
  }
}

ZPLUGIN_END
