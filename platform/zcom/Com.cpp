/*
 * Keeps a locale and a log of its changes for each thread, and provides atomic counting.
 */
#include "zcom/Com.h"

#include <atomic>

namespace {
thread_local LCID thread_locale = LOCALE_USER_DEFAULT;
thread_local std::vector<LCID> locale_history;
}

HRESULT CoInitialize(void*) { return S_OK; }

void CoUninitialize() {}

LCID GetThreadLocale() { return thread_locale; }

BOOL SetThreadLocale(LCID locale) {
  thread_locale = locale;
  // Setting an unchanged locale is logged too, so a save, set and restore adds two entries.
  locale_history.push_back(locale);
  return TRUE;
}

std::vector<LCID> zcom_locale_history() { return locale_history; }

void zcom_locale_history_clear() { locale_history.clear(); }

LONG InterlockedIncrement(volatile LONG* value) {
  // fetch_add returns the old value; adding one gives the new count.
  return std::atomic_ref<LONG>(*const_cast<LONG*>(value)).fetch_add(1) + 1;
}

LONG InterlockedDecrement(volatile LONG* value) {
  return std::atomic_ref<LONG>(*const_cast<LONG*>(value)).fetch_sub(1) - 1;
}
