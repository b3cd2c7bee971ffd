// Registry files written by the registry itself, plus broken lines.
#include <stdlib.h>

#include <filesystem>
#include <fstream>
#include <sstream>
#include <string>

#include "seeds/SeedRegistry.h"
#include "zcom/Registry.h"
#include "zwin/Root.h"

namespace {

// Has the registry write its own file under a temporary root, then reads that file back as bytes.
// Without a temporary directory the result is empty, and so is the first seed.
std::string written_file() {
  char pattern[] = "/tmp/zgeo-seeds-reg-XXXXXX";
  if (!mkdtemp(pattern)) return {};
  // Must come before the first registry call, so that the keys are written below the temporary
  // directory.
  zwin_set_root(pattern);
  HKEY key = nullptr;
  if (RegCreateKey(HKEY_CLASSES_ROOT, "CLSID\\{5A0C7701-0000-4000-8000-00000000C001}\\InprocServer32", &key) ==
      ERROR_SUCCESS) {
    RegSetValue(key, nullptr, "/opt/servers/toy server.so");
    // The tab, backslashes and newline are characters the line format has to escape.
    RegSetValue(key, "ThreadingModel", "Apartment\twith\\escapes\n");
    RegCloseKey(key);
  }
  if (RegCreateKey(HKEY_CLASSES_ROOT, "ZToy.Counter\\CurVer", &key) == ERROR_SUCCESS) {
    RegSetValue(key, "", "ZToy.Counter.1");
    RegCloseKey(key);
  }
  std::ifstream in(std::string(pattern) + "/classes.reg", std::ios::binary);
  std::ostringstream text;
  text << in.rdbuf();
  // The root is reset before the directory is deleted, so it never names a removed path.
  zwin_set_root(nullptr);
  std::filesystem::remove_all(pattern);
  return text.str();
}

}  // namespace

ZGEO_SEEDS(fuzz_registry_file) {
  const std::string texts[] = {
      written_file(),
      "K\tA\\\\B\nV\tA\t\tx\\q\nV\tA\tn\nQ\tB\nK\t\\\n",
      "K\tGood\nV\tGood\t\tvalue\n" + std::string(200, '\\'),
  };
  zgeo_seeds::Seeds seeds;
  for (const std::string& t : texts) seeds.emplace_back(t.begin(), t.end());
  return seeds;
}
