/*
 * Applies a tree of registry keys to HKEY_CLASSES_ROOT, or takes it away again. run_script first
 * refuses unsuitable top keys and replacements, then adds the module path to the replacements,
 * then has Runner check every text, and only after that touches the registry. Runner walks the
 * tree recursively, passing each opened key down as the parent of its subkeys. Because the check
 * comes first, add and remove can expand texts without testing the result.
 */
#include "zcom/Registrar.h"

#include <dlfcn.h>

#include <cstring>

#include "zcom/Registry.h"

namespace zcom {

RegKey reg_key(std::string name, std::string default_value, std::vector<RegKey> keys, std::vector<RegValue> values) {
  return RegKey{std::move(name), Removal::Normal, true, std::move(default_value), std::move(values), std::move(keys)};
}

RegKey reg_branch(std::string name, Removal removal, std::vector<RegKey> keys, std::vector<RegValue> values) {
  return RegKey{std::move(name), removal, false, {}, std::move(values), std::move(keys)};
}

std::string module_path_of(const void* address) {
  // dladdr answers 0 when no loaded module holds the address; the empty string returned then makes
  // run_script stop with E_UNEXPECTED.
  Dl_info info{};
  if (dladdr(address, &info) == 0 || info.dli_fname == nullptr) return {};
  return info.dli_fname;
}

const Resource* find_resource(const Resource* table, size_t count, const char* type, int id) {
  if (table == nullptr || type == nullptr) return nullptr;
  for (size_t i = 0; i < count; ++i) {
    if (table[i].id == id && std::strcmp(table[i].type, type) == 0) return &table[i];
  }
  return nullptr;
}

namespace {

class Runner {
 public:
  explicit Runner(const std::vector<Replacement>& replacements) : m_replacements(replacements) {}

  // Copies text and swaps each %NAME% for its replacement. With MODULE as /l/a.so, "%MODULE%,1"
  // becomes "/l/a.so,1", and "50%%" becomes "50%". A percent sign without a partner or an unknown
  // name gives false. Inserted text is not scanned again, so percent signs in a module path do no
  // harm.
  bool expand(const std::string& text, std::string* out) const {
    out->clear();
    for (size_t i = 0; i < text.size(); ++i) {
      if (text[i] != '%') {
        *out += text[i];
        continue;
      }
      size_t end = text.find('%', i + 1);
      if (end == std::string::npos) return false;
      std::string name = text.substr(i + 1, end - i - 1);
      // Moves to the closing percent sign; the loop's increment then steps past it.
      i = end;
      if (name.empty()) {
        *out += '%';
        continue;
      }
      // The search does not stop at a match, so the last of several replacements with the same
      // name wins.
      const Replacement* found = nullptr;
      for (const Replacement& r : m_replacements) {
        if (r.name == name) found = &r;
      }
      if (found == nullptr) return false;
      *out += found->text;
    }
    return true;
  }

  // Checks every text of the tree before anything changes.
  bool check(const RegKey& key) const {
    std::string ignored;
    // A key name must be one path part after expansion: a backslash would make the registry
    // functions reach several levels down, and an empty name would mean the parent itself.
    if (!expand(key.name, &ignored) || ignored.empty() || ignored.find('\\') != std::string::npos) return false;
    if (key.has_default && !expand(key.default_value, &ignored)) return false;
    for (const RegValue& v : key.values) {
      if (!expand(v.name, &ignored) || !expand(v.text, &ignored)) return false;
    }
    for (const RegKey& child : key.keys) {
      if (!check(child)) return false;
    }
    return true;
  }

  HRESULT add(HKEY parent, const RegKey& key) const {
    std::string name;
    expand(key.name, &name);
    // Clears leftovers from an earlier registration; a key that does not exist yet is fine.
    if (key.removal == Removal::ForceRemove) {
      LONG status = RegDeleteTree(parent, name.c_str());
      if (status != ERROR_SUCCESS && status != ERROR_FILE_NOT_FOUND) return REGDB_E_WRITEREGDB;
    }
    HKEY opened = nullptr;
    if (RegCreateKey(parent, name.c_str(), &opened) != ERROR_SUCCESS) return REGDB_E_WRITEREGDB;
    HRESULT hr = S_OK;
    std::string text;
    if (key.has_default) {
      expand(key.default_value, &text);
      if (RegSetValue(opened, nullptr, text.c_str()) != ERROR_SUCCESS) hr = REGDB_E_WRITEREGDB;
    }
    for (const RegValue& v : key.values) {
      if (FAILED(hr)) break;
      std::string value_name;
      expand(v.name, &value_name);
      expand(v.text, &text);
      if (RegSetValue(opened, value_name.c_str(), text.c_str()) != ERROR_SUCCESS) hr = REGDB_E_WRITEREGDB;
    }
    // Subkeys are created through the handle of the key just made, so a parent exists before its
    // children. After a failure the loops stop, but the handle is still closed.
    for (const RegKey& child : key.keys) {
      if (FAILED(hr)) break;
      hr = add(opened, child);
    }
    RegCloseKey(opened);
    return hr;
  }

  // Visits subkeys before their parent, since RegDeleteKey refuses a key that still has children.
  // Values need no step of their own, as they go with their key.
  HRESULT remove(HKEY parent, const RegKey& key) const {
    std::string name;
    expand(key.name, &name);
    if (key.removal == Removal::ForceRemove) {
      LONG status = RegDeleteTree(parent, name.c_str());
      return status == ERROR_SUCCESS || status == ERROR_FILE_NOT_FOUND ? S_OK : REGDB_E_WRITEREGDB;
    }
    HKEY opened = nullptr;
    if (RegOpenKey(parent, name.c_str(), &opened) != ERROR_SUCCESS) return S_OK;  // nothing to remove
    HRESULT hr = S_OK;
    for (const RegKey& child : key.keys) {
      if (FAILED(hr)) break;
      hr = remove(opened, child);
    }
    std::string ignored;
    // Subkeys the script does not name, such as those added by another module, keep a Normal key
    // in place.
    bool empty = RegEnumKey(opened, 0, &ignored) == ERROR_NO_MORE_ITEMS;
    RegCloseKey(opened);
    if (SUCCEEDED(hr) && key.removal == Removal::Normal && empty) {
      if (RegDeleteKey(parent, name.c_str()) != ERROR_SUCCESS) hr = REGDB_E_WRITEREGDB;
    }
    return hr;
  }

 private:
  // Only a reference, so the caller's vector must outlive the Runner.
  const std::vector<Replacement>& m_replacements;
};

bool is_classes_root(const std::string& name) { return name == "HKCR" || name == "HKEY_CLASSES_ROOT"; }

}  // namespace

HRESULT run_script(const std::vector<RegKey>& script, bool do_register, const std::vector<Replacement>& replacements,
                   const void* module_address) {
  for (const RegKey& top : script) {
    if (!is_classes_root(top.name) || top.has_default || !top.values.empty()) return E_ACCESSDENIED;
  }
  std::vector<Replacement> all;
  for (const Replacement& r : replacements) {
    // MODULE is reserved for the path found below, and an empty name could never match because
    // "%%" already stands for a percent sign.
    if (r.name == "MODULE" || r.name.empty()) return E_INVALIDARG;
    all.push_back(r);
  }
  std::string module = module_path_of(module_address);
  if (module.empty()) return E_UNEXPECTED;
  all.push_back({"MODULE", module});
  Runner runner(all);
  // The whole script is checked before the first change, so a bad text in the last key leaves the
  // registry as it was.
  for (const RegKey& top : script) {
    for (const RegKey& key : top.keys) {
      if (!runner.check(key)) return E_INVALIDARG;
    }
  }
  // The top key only selects the root and is neither created nor removed. A failure here ends the
  // run without undoing the keys already handled.
  for (const RegKey& top : script) {
    for (const RegKey& key : top.keys) {
      HRESULT hr = do_register ? runner.add(HKEY_CLASSES_ROOT, key) : runner.remove(HKEY_CLASSES_ROOT, key);
      if (FAILED(hr)) return hr;
    }
  }
  return S_OK;
}

}  // namespace zcom
