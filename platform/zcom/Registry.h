#pragma once
// The class registry: HKEY_CLASSES_ROOT as a tree of keys, each with a
// default value and named values, all texts (UTF-8). Key and value names
// compare ignoring ASCII case and keep the case they were created with; a
// path separates keys with '\'. The tree lives in the file "classes.reg"
// directly below libzwin's root, read at the first use under that root and
// written again after every change, so setting another root gives another
// registry.
#include <string>

#include "zcom/Types.h"

struct zcom_key;
using HKEY = zcom_key*;

ZCOM_API extern HKEY const HKEY_CLASSES_ROOT;

constexpr LONG ERROR_SUCCESS = 0;
constexpr LONG ERROR_FILE_NOT_FOUND = 2;
constexpr LONG ERROR_ACCESS_DENIED = 5;
constexpr LONG ERROR_INVALID_HANDLE = 6;
constexpr LONG ERROR_INVALID_PARAMETER = 87;
constexpr LONG ERROR_NO_MORE_ITEMS = 259;
constexpr LONG ERROR_KEY_HAS_CHILDREN = 1020;
constexpr LONG ERROR_KEY_DELETED = 1018;
constexpr LONG ERROR_WRITE_FAULT = 29;

// Opens subkey of parent, creating every missing key on the way. An empty
// or null subkey opens parent itself (a new handle). A name part may not be
// empty.
ZCOM_API LONG RegCreateKey(HKEY parent, const char* subkey, HKEY* result);
ZCOM_API LONG RegOpenKey(HKEY parent, const char* subkey, HKEY* result);
ZCOM_API LONG RegCloseKey(HKEY key);
// A null or empty name is the key's default value.
ZCOM_API LONG RegSetValue(HKEY key, const char* name, const char* text);
ZCOM_API LONG RegQueryValue(HKEY key, const char* name, std::string* text);
ZCOM_API LONG RegDeleteValue(HKEY key, const char* name);
// The name of the index'th subkey in name order; ERROR_NO_MORE_ITEMS past the end.
ZCOM_API LONG RegEnumKey(HKEY key, DWORD index, std::string* name);
// Deletes a key without subkeys (ERROR_KEY_HAS_CHILDREN otherwise).
ZCOM_API LONG RegDeleteKey(HKEY parent, const char* subkey);
// Deletes a key with everything below it.
ZCOM_API LONG RegDeleteTree(HKEY parent, const char* subkey);

// The whole tree, one line per key ("HKEY_CLASSES_ROOT\A\B") and per value
// ("HKEY_CLASSES_ROOT\A\B @ = text" for the default, "... name = text"
// otherwise), sorted; every occurrence of module_path (when not null or
// empty) shows as "<MODULE>".
ZCOM_API std::string zcom_registry_listing(const char* module_path);
