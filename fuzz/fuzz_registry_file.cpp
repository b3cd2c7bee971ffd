// Loads arbitrary bytes as the registry's file, lists the tree, changes it
// and lists it again: the reader must skip what it does not understand and
// never crash.
#include <stdlib.h>

#include <cstddef>
#include <cstdint>
#include <cstdio>
#include <filesystem>
#include <string>

#include "zcom/Registry.h"
#include "zwin/Root.h"

namespace {

struct Roots {
  std::string data;
  std::string other;
};

const Roots& roots() {
  static const Roots paths = [] {
    char a[] = "/tmp/zgeo-fuzz-reg-XXXXXX";
    char b[] = "/tmp/zgeo-fuzz-reg-XXXXXX";
    if (!mkdtemp(a) || !mkdtemp(b)) std::abort();
    static const std::string kept[2] = {a, b};
    static const bool removed = std::atexit([] {
      std::filesystem::remove_all(kept[0]);
      std::filesystem::remove_all(kept[1]);
    }) == 0;
    (void)removed;
    return Roots{a, b};
  }();
  return paths;
}

}  // namespace

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size) {
  if (size > 1 << 16) return 0;
  const Roots& r = roots();
  std::FILE* out = std::fopen((r.data + "/classes.reg").c_str(), "wb");
  if (!out) return 0;
  bool written = std::fwrite(data, 1, size, out) == size;
  if (std::fclose(out) != 0 || !written) return 0;
  // Switching roots makes the next call read the file again.
  zwin_set_root(r.other.c_str());
  zcom_registry_listing(nullptr);
  zwin_set_root(r.data.c_str());
  std::string before = zcom_registry_listing(nullptr);
  HKEY key = nullptr;
  if (RegCreateKey(HKEY_CLASSES_ROOT, "CLSID\\{X}", &key) == ERROR_SUCCESS) {
    RegSetValue(key, nullptr, "value");
    RegCloseKey(key);
  }
  std::string name;
  if (RegEnumKey(HKEY_CLASSES_ROOT, 0, &name) == ERROR_SUCCESS) RegDeleteTree(HKEY_CLASSES_ROOT, name.c_str());
  std::string after = zcom_registry_listing(nullptr);
  (void)before;
  (void)after;
  return 0;
}
