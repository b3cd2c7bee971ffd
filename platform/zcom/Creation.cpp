/*
 * Turns a ProgID or class identifier into a live object through the registry and dynamic loading.
 * CoCreateInstance asks CoGetClassObject for a class factory, which finds the server's path, loads
 * it and calls its export. Registration and unload queries go through the same mutex-guarded table
 * of servers.
 */
#include <dlfcn.h>

#include <map>
#include <mutex>
#include <string>

#include "zcom/Bstr.h"
#include "zcom/Com.h"
#include "zcom/Registry.h"

namespace {

// Servers loaded so far, by path; never unloaded.
std::mutex servers_mutex;
// Keyed by the exact path text, so two spellings of one file make two entries.
std::map<std::string, void*> servers;

// Reads a key's default value; false when either the key or the value cannot be read.
bool query(const std::string& path, std::string* text) {
  HKEY key = nullptr;
  if (RegOpenKey(HKEY_CLASSES_ROOT, path.c_str(), &key) != ERROR_SUCCESS) return false;
  bool found = RegQueryValue(key, nullptr, text) == ERROR_SUCCESS;
  RegCloseKey(key);
  return found;
}

// The loaded server at path, or null.
void* load_server(const std::string& path) {
  // Held across dlopen so two threads cannot both load a path. The mutex is not recursive, so a
  // server's static objects must not create classes while being built.
  std::lock_guard<std::mutex> lock(servers_mutex);
  auto it = servers.find(path);
  if (it == servers.end()) {
    // RTLD_NOW makes unresolved symbols fail here rather than at a later call; RTLD_LOCAL keeps
    // the servers' identically named exports apart. A failed load is not remembered, so the next
    // call tries again.
    void* library = dlopen(path.c_str(), RTLD_NOW | RTLD_LOCAL);
    if (library == nullptr) return nullptr;
    it = servers.emplace(path, library).first;
  }
  return it->second;
}

HRESULT call_export(const char* path, const char* name) {
  if (path == nullptr) return E_POINTER;
  void* library = load_server(path);
  if (library == nullptr) return CO_E_DLLNOTFOUND;
  // Fits only exports that take no arguments and return an HRESULT.
  auto function = reinterpret_cast<HRESULT (*)()>(dlsym(library, name));
  return function ? function() : CO_E_ERRORINDLL;
}

}  // namespace

HRESULT zcom_register_server(const char* path, bool do_register) {
  return call_export(path, do_register ? "DllRegisterServer" : "DllUnregisterServer");
}

HRESULT zcom_server_can_unload(const char* path) { return call_export(path, "DllCanUnloadNow"); }

HRESULT CLSIDFromProgID(LPCOLESTR progid, CLSID* clsid) {
  if (clsid == nullptr) return E_POINTER;
  if (progid == nullptr || *progid == 0) return E_INVALIDARG;
  std::string name = zcom::utf16_to_utf8(progid);
  std::string text;
  // A backslash would let the name reach into a deeper key, so it is refused before the lookup.
  if (name.find('\\') != std::string::npos || !query(name + "\\CLSID", &text)) return REGDB_E_CLASSNOTREG;
  std::u16string wide = zcom::utf8_to_utf16(text);
  // Malformed identifier text in the registry counts as an unregistered class.
  return CLSIDFromString(wide.c_str(), clsid) == S_OK ? S_OK : REGDB_E_CLASSNOTREG;
}

HRESULT CoGetClassObject(REFCLSID clsid, DWORD context, void*, REFIID iid, void** object) {
  if (object == nullptr) return E_POINTER;
  *object = nullptr;
  // Other context bits may be set as well; only the in-process bit matters.
  if ((context & CLSCTX_INPROC_SERVER) == 0) return REGDB_E_CLASSNOTREG;
  std::string path;
  if (!query("CLSID\\" + zcom_guid_text(clsid) + "\\InprocServer32", &path) || path.empty()) {
    return REGDB_E_CLASSNOTREG;
  }
  void* library = load_server(path);
  if (library == nullptr) return CO_E_DLLNOTFOUND;
  auto get = reinterpret_cast<zcom_get_class_object>(dlsym(library, "DllGetClassObject"));
  if (get == nullptr) return CO_E_ERRORINDLL;
  return get(clsid, iid, object);
}

HRESULT CoCreateInstance(REFCLSID clsid, IUnknown* outer, DWORD context, REFIID iid, void** object) {
  if (object == nullptr) return E_POINTER;
  *object = nullptr;
  if (outer != nullptr) return CLASS_E_NOAGGREGATION;
  IClassFactory* factory = nullptr;
  HRESULT hr = CoGetClassObject(clsid, context, nullptr, IID_IClassFactory, reinterpret_cast<void**>(&factory));
  if (FAILED(hr)) return hr;
  // Covers a server that reports success but hands back no factory.
  if (factory == nullptr) return E_UNEXPECTED;
  hr = factory->CreateInstance(nullptr, iid, object);
  // Released whether or not creation succeeded, since the factory is needed for this one call
  // only.
  factory->Release();
  return hr;
}
