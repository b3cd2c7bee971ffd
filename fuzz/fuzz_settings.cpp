// Loads arbitrary bytes as a settings text file and reads every kind of
// value back.
#include <unistd.h>

#include <cstddef>
#include <cstdint>
#include <cstdio>
#include <cstdlib>
#include <string>

#include "common/SettingsFile.h"

namespace {

// One temporary file per fuzzing process, rewritten for every input.
const std::string& scratch_path() {
  static const std::string path = [] {
    char pattern[] = "/tmp/zgeo-fuzz-settings-XXXXXX";
    const int fd = mkstemp(pattern);
    if (fd < 0) std::abort();
    close(fd);
    return std::string(pattern);
  }();
  return path;
}

}  // namespace

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size) {
  if (size > 1 << 16) return 0;
  const std::string& path = scratch_path();
  std::FILE* out = std::fopen(path.c_str(), "wb");
  if (!out) return 0;
  std::fwrite(data, 1, size, out);
  std::fclose(out);

  zcore::SettingsFile settings(nullptr, true);
  const uint32_t result = settings.load(path.c_str());
  if (result > zcore::SettingsFile::kBadValue) std::abort();
  uint32_t sum = result;
  for (const char* key : {"a", "key", "zoom", "online", "name"}) {
    sum += settings.get_unsigned(key, 1) + static_cast<uint32_t>(settings.get_signed(key, -1));
    const char16_t* text = settings.get_string(key, u"");
    while (*text) sum += *text++;
  }
  settings.set("key", nullptr);
  settings.set("zoom", u"3");
  return sum == 0xFFFFFFFFu ? 1 : 0;
}
