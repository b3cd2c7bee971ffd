#pragma once
// Process services: start and end (no-ops here), the thread's locale,
// interlocked counts.
#include <vector>

#include "zcom/HResult.h"

ZCOM_API HRESULT CoInitialize(void* reserved);
ZCOM_API void CoUninitialize();
// The thread's locale starts as LOCALE_USER_DEFAULT; every change on the
// thread is recorded, for tests (zcom_locale_history).
ZCOM_API LCID GetThreadLocale();
ZCOM_API BOOL SetThreadLocale(LCID locale);
ZCOM_API std::vector<LCID> zcom_locale_history();
ZCOM_API void zcom_locale_history_clear();
ZCOM_API LONG InterlockedIncrement(volatile LONG* value);
ZCOM_API LONG InterlockedDecrement(volatile LONG* value);

#include "zcom/Unknown.h"

// Classes are found only through the registry: a ProgID key's CLSID
// subkey gives the class identifier, the class key's InprocServer32 the
// server's path. A server is loaded once per process and stays loaded.
// REGDB_E_CLASSNOTREG for an unknown ProgID or class, CO_E_DLLNOTFOUND when
// the server does not load, CO_E_ERRORINDLL when it lacks the export.
ZCOM_API HRESULT CLSIDFromProgID(LPCOLESTR progid, CLSID* clsid);
ZCOM_API HRESULT CoGetClassObject(REFCLSID clsid, DWORD context, void* reserved, REFIID iid, void** object);
// CLASS_E_NOAGGREGATION for an outer object; only CLSCTX_INPROC_SERVER.
ZCOM_API HRESULT CoCreateInstance(REFCLSID clsid, IUnknown* outer, DWORD context, REFIID iid, void** object);

// What an in-process server exports as DllGetClassObject.
using zcom_get_class_object = HRESULT (*)(REFCLSID clsid, REFIID iid, void** object);

// Loads the server at path (once per process, shared with creation) and
// calls its DllRegisterServer or DllUnregisterServer. CO_E_DLLNOTFOUND or
// CO_E_ERRORINDLL when it does not load or lacks the export.
ZCOM_API HRESULT zcom_register_server(const char* path, bool do_register);
// The server's DllCanUnloadNow (it stays loaded whatever it answers).
ZCOM_API HRESULT zcom_server_can_unload(const char* path);
