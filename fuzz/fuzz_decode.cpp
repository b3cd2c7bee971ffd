// Decodes arbitrary bytes as a raw, hexadecimal and automatically detected
// tag-length-value message and touches every field.
#include <cstddef>
#include <cstdint>

#include "common/coding/Decode.h"
#include "common/memory/Mem.h"

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size) {
  if (size > 1 << 20) return 0;
  for (int mode : {zcore::Decode::kRaw, zcore::Decode::kHex, zcore::Decode::kAuto}) {
    zcore::Decode d(data, static_cast<uint32_t>(size), mode);
    uint32_t sum = 0;
    for (uint32_t i = 0; i < d.get_field_count(); ++i) {
      const auto& f = d[i];
      for (uint32_t k = 0; k < f.length; ++k) sum += f.value[k];
      sum += f.is_string(true) + f.is_wstring(true);
      char16_t* text = nullptr;
      if (f.get_wstring(&text)) zcore::mem_free(&text);
    }
    if (sum == 0xFFFFFFFF) return 1;
  }
  return 0;
}
