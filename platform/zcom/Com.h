#pragma once
// Process services: start and end (no-ops here), the thread's locale,
// interlocked counts.
#include "zcom/HResult.h"

ZCOM_API HRESULT CoInitialize(void* reserved);
ZCOM_API void CoUninitialize();
// The thread's locale starts as LOCALE_USER_DEFAULT; every change is
// recorded for tests (zcom_locale_history).
ZCOM_API LCID GetThreadLocale();
ZCOM_API BOOL SetThreadLocale(LCID locale);
ZCOM_API LONG InterlockedIncrement(volatile LONG* value);
ZCOM_API LONG InterlockedDecrement(volatile LONG* value);
