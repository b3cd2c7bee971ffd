#pragma once
// The module of an in-process server: its lock count, its object map
// (filled while the server's static objects are built), its resources and
// the bodies of the four exports. Every server compiles this header with
// hidden visibility, so each has its own module.
#include <string>
#include <vector>

#include "zcom/zcom.h"

namespace zatl {

struct ObjectEntry {
  const CLSID* clsid;
  HRESULT (*get_class_object)(REFIID iid, void** object);
  int registry_resource;  // REGISTRY script of the class
  std::vector<zcom::Replacement> (*replacements)();
};

struct TypeLibrary {
  GUID libid;
  const char* name;
  const char* version;  // "1.0"
};

class Module {
 public:
  LONG Lock() { return InterlockedIncrement(&m_lock); }
  LONG Unlock() { return InterlockedDecrement(&m_lock); }
  LONG GetLockCount() const { return m_lock; }

  std::vector<ObjectEntry>& objects() { return m_objects; }

  // What the server sets up while its static objects are built.
  void set_resources(const zcom::Resource* table, size_t count) {
    m_resources = table;
    m_resource_count = count;
  }
  void set_app(const GUID& appid, int script) {
    m_appid = appid;
    m_app_script = script;
  }
  void set_type_library(const TypeLibrary& library) {
    m_library = library;
    m_has_library = true;
  }

  HRESULT DllCanUnloadNow() const { return m_lock == 0 ? S_OK : S_FALSE; }

  HRESULT DllGetClassObject(REFCLSID clsid, REFIID iid, void** object) {
    if (object == nullptr) return E_POINTER;
    *object = nullptr;
    for (const ObjectEntry& entry : m_objects) {
      if (*entry.clsid == clsid) return entry.get_class_object(iid, object);
    }
    return CLASS_E_CLASSNOTAVAILABLE;
  }

  // Registers the AppID, the classes and the type library under the system
  // default locale, restoring the thread's locale after. The first failure
  // ends it.
  HRESULT DllRegisterServer() {
    LCID saved = GetThreadLocale();
    SetThreadLocale(LOCALE_SYSTEM_DEFAULT);
    HRESULT hr = run_resource(m_app_script, true, {});
    for (const ObjectEntry& entry : m_objects) {
      if (FAILED(hr)) break;
      hr = register_class(entry, true);
    }
    if (SUCCEEDED(hr)) hr = register_library(true);
    SetThreadLocale(saved);
    return hr;
  }

  // Removes the classes and the type library, then the AppID entries.
  HRESULT DllUnregisterServer() {
    LCID saved = GetThreadLocale();
    SetThreadLocale(LOCALE_SYSTEM_DEFAULT);
    HRESULT hr = S_OK;
    for (const ObjectEntry& entry : m_objects) {
      if (FAILED(hr)) break;
      hr = register_class(entry, false);
    }
    if (SUCCEEDED(hr)) hr = register_library(false);
    if (SUCCEEDED(hr)) hr = run_resource(m_app_script, false, {});
    SetThreadLocale(saved);
    return hr;
  }

 private:
  HRESULT run_resource(int id, bool do_register, std::vector<zcom::Replacement> replacements) {
    if (id == 0) return S_OK;
    const zcom::Resource* resource = zcom::find_resource(m_resources, m_resource_count, "REGISTRY", id);
    if (resource == nullptr) return REGDB_E_KEYMISSING;
    replacements.push_back({"APPID", zcom_guid_text(m_appid)});
    const auto* script = static_cast<const std::vector<zcom::RegKey>*>(resource->data);
    // The module path comes from an address inside this server.
    return zcom::run_script(*script, do_register, replacements, reinterpret_cast<const void*>(&module_anchor));
  }

  HRESULT register_class(const ObjectEntry& entry, bool do_register) {
    std::vector<zcom::Replacement> replacements = entry.replacements ? entry.replacements() : std::vector<zcom::Replacement>{};
    replacements.push_back({"CLSID", zcom_guid_text(*entry.clsid)});
    return run_resource(entry.registry_resource, do_register, std::move(replacements));
  }

  HRESULT register_library(bool do_register) {
    if (!m_has_library) return S_OK;
    std::string key = "TypeLib\\" + zcom_guid_text(m_library.libid);
    if (!do_register) {
      LONG status = RegDeleteTree(HKEY_CLASSES_ROOT, key.c_str());
      return status == ERROR_SUCCESS || status == ERROR_FILE_NOT_FOUND ? S_OK : REGDB_E_WRITEREGDB;
    }
    HKEY opened = nullptr;
    if (RegCreateKey(HKEY_CLASSES_ROOT, (key + "\\" + m_library.version).c_str(), &opened) != ERROR_SUCCESS) {
      return REGDB_E_WRITEREGDB;
    }
    LONG status = RegSetValue(opened, nullptr, m_library.name);
    RegCloseKey(opened);
    return status == ERROR_SUCCESS ? S_OK : REGDB_E_WRITEREGDB;
  }

  static void module_anchor() {}

  LONG m_lock = 0;
  std::vector<ObjectEntry> m_objects;
  const zcom::Resource* m_resources = nullptr;
  size_t m_resource_count = 0;
  GUID m_appid = IID_NULL;
  int m_app_script = 0;
  TypeLibrary m_library{};
  bool m_has_library = false;
};

// The server's one module.
inline Module& module() {
  static Module instance;
  return instance;
}

}  // namespace zatl

// The four exports, forwarding to the module. A server writes this once.
#define ZATL_SERVER_EXPORTS()                                                                          \
  extern "C" __attribute__((visibility("default"))) HRESULT DllCanUnloadNow() {                        \
    return ::zatl::module().DllCanUnloadNow();                                                         \
  }                                                                                                    \
  extern "C" __attribute__((visibility("default"))) HRESULT DllGetClassObject(REFCLSID clsid, REFIID iid, \
                                                                               void** object) {        \
    return ::zatl::module().DllGetClassObject(clsid, iid, object);                                     \
  }                                                                                                    \
  extern "C" __attribute__((visibility("default"))) HRESULT DllRegisterServer() {                      \
    return ::zatl::module().DllRegisterServer();                                                       \
  }                                                                                                    \
  extern "C" __attribute__((visibility("default"))) HRESULT DllUnregisterServer() {                    \
    return ::zatl::module().DllUnregisterServer();                                                     \
  }
