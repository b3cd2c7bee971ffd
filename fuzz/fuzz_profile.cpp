// Loads arbitrary bytes as a private-profile file, reads keys back, writes
// and removes some and reads again: the line parser must neither crash nor
// lose the lines it does not understand.
#include <stdlib.h>

#include <cstddef>
#include <cstdint>
#include <cstdio>
#include <cstring>
#include <filesystem>
#include <string>

#include "zwin/Profile.h"
#include "zwin/Root.h"

namespace {

// The scratch root is made once per process. mkdtemp fills in the pattern in place, hence the
// array, and the root must be set before the profile path is asked for. The tree is removed at
// exit.
const std::string& profile_file() {
  static const std::string path = [] {
    char pattern[] = "/tmp/zgeo-fuzz-root-XXXXXX";
    if (!mkdtemp(pattern)) std::abort();
    zwin_set_root(pattern);
    std::filesystem::create_directories(std::string(pattern) + "/C/Windows");
    static const bool removed = std::atexit([] { std::filesystem::remove_all(zwin_root()); }) == 0;
    (void)removed;
    return zwin_profile_path("FUZZ.INI");
  }();
  return path;
}

}  // namespace

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size) {
  if (size > 1 << 16) return 0;
  std::FILE* out = std::fopen(profile_file().c_str(), "wb");
  if (!out) return 0;
  bool written = std::fwrite(data, 1, size, out) == size;
  // The file is closed even after a short write, and an incompletely written input is skipped.
  if (std::fclose(out) != 0 || !written) return 0;
  char buffer[255];
  uint32_t sum = 0;
  for (const char* section : {"SETTINGS", "a", ""})
    for (const char* key : {"cacheSize", "online", "a", ""}) {
      DWORD n = GetPrivateProfileStringA(section, key, "d", buffer, sizeof buffer, "FUZZ.INI");
      // The returned length leaves out the terminator, so for this buffer it is at most 254 and
      // must match strlen.
      if (n >= sizeof buffer || std::strlen(buffer) != n) std::abort();
      sum += n;
    }
  // The value written must be the one read back, whatever lines the input left in the file.
  WritePrivateProfileStringA("SETTINGS", "online", "1", "FUZZ.INI");
  GetPrivateProfileStringA("SETTINGS", "online", nullptr, buffer, sizeof buffer, "FUZZ.INI");
  if (std::strcmp(buffer, "1") != 0) std::abort();
  // A null value removes the key, and a null key the whole section.
  WritePrivateProfileStringA("SETTINGS", "online", nullptr, "FUZZ.INI");
  WritePrivateProfileStringA("a", nullptr, nullptr, "FUZZ.INI");
  return sum == 0xFFFFFFFFu ? 1 : 0;
}
