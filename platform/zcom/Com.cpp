#include "zcom/Com.h"

#include <atomic>

namespace {
thread_local LCID thread_locale = LOCALE_USER_DEFAULT;
}

HRESULT CoInitialize(void*) { return S_OK; }

void CoUninitialize() {}

LCID GetThreadLocale() { return thread_locale; }

BOOL SetThreadLocale(LCID locale) {
  thread_locale = locale;
  return TRUE;
}

LONG InterlockedIncrement(volatile LONG* value) {
  return std::atomic_ref<LONG>(*const_cast<LONG*>(value)).fetch_add(1) + 1;
}

LONG InterlockedDecrement(volatile LONG* value) {
  return std::atomic_ref<LONG>(*const_cast<LONG*>(value)).fetch_sub(1) - 1;
}
