// Loads arbitrary bytes as a settings text file and reads every kind of
// value back.
#include <cstddef>
#include <cstdint>
#include <cstdlib>
#include <string>

#include "ScratchFile.h"
#include "common/resources/SettingsFile.h"

// Loads the input through a scratch file, because load takes a path, then reads values under a few
// fixed keys and changes two of them. The lookups run whatever load returned, so a refused file
// must still leave the settings usable.
extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size) {
  if (size > 1 << 16) return 0;
  if (!zgeo_fuzz::write_scratch_file(data, size)) return 0;
  const std::string& path = zgeo_fuzz::scratch_path();

  zcore::SettingsFile settings(nullptr, true);
  const uint32_t result = settings.load(path.c_str());
  if (result > zcore::SettingsFile::kBadValue) std::abort();
  uint32_t sum = result;
  for (const char* key : {"a", "key", "zoom", "online", "name"}) {
    sum += settings.get_unsigned(key, 1) + static_cast<uint32_t>(settings.get_signed(key, -1));
    // Walking to the terminating zero reads the whole string.
    const char16_t* text = settings.get_string(key, u"");
    while (*text) sum += *text++;
  }
  settings.set("key", nullptr);
  settings.set("zoom", u"3");
  return sum == 0xFFFFFFFFu ? 1 : 0;
}
