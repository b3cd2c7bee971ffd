#pragma once
// Registration scripts as data: a tree of keys, each with an optional
// default value, named values and subkeys, and a removal rule. Texts may
// hold replacements "%NAME%" ("%%" is a percent sign). Running a script in
// register mode creates its keys and values (a ForceRemove key is first
// removed with everything below it); in unregister mode a ForceRemove key
// goes with everything below it, a NoRemove key stays (its subkeys are
// visited), and any other key goes once its subkeys are gone. Only keys
// below HKEY_CLASSES_ROOT ("HKCR" or "HKEY_CLASSES_ROOT" at the top) may
// be named; a script with another top key changes nothing.
#include <string>
#include <vector>

#include "zcom/HResult.h"

namespace zcom {

enum class Removal : uint8_t { Normal, NoRemove, ForceRemove };

struct RegValue {
  std::string name;
  std::string text;
};

struct RegKey {
  std::string name;
  Removal removal = Removal::Normal;
  bool has_default = false;
  std::string default_value;
  std::vector<RegValue> values;
  std::vector<RegKey> keys;
};

// A key with a default value.
ZCOM_API RegKey reg_key(std::string name, std::string default_value, std::vector<RegKey> keys = {},
                        std::vector<RegValue> values = {});
// A key without one.
ZCOM_API RegKey reg_branch(std::string name, Removal removal, std::vector<RegKey> keys,
                           std::vector<RegValue> values = {});

struct Replacement {
  std::string name;
  std::string text;
};

// Runs the script's top keys. "MODULE" is the path of the shared library
// that holds module_address (from dladdr), never taken from replacements (a
// replacement of that name is refused). E_ACCESSDENIED for a top key
// outside HKEY_CLASSES_ROOT, E_INVALIDARG for an unknown replacement,
// REGDB_E_WRITEREGDB when the registry cannot be changed; the first failure
// ends the run.
ZCOM_API HRESULT run_script(const std::vector<RegKey>& script, bool do_register,
                            const std::vector<Replacement>& replacements, const void* module_address);

// The path of the shared library (or executable) that holds address.
ZCOM_API std::string module_path_of(const void* address);

// Data compiled into a library, looked up by type and identifier.
struct Resource {
  const char* type;
  int id;
  const void* data;
  size_t size;
};
ZCOM_API const Resource* find_resource(const Resource* table, size_t count, const char* type, int id);

}  // namespace zcom
