// Runs the map-server client's check of a reply's raw headers over
// arbitrary bytes: content type, declared length, no read past the block.
#include <cstddef>
#include <cstdint>

#include "mapdata/online/GHttp_win.h"

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size) {
  if (size > 1 << 20) return 0;
  const zcore::GHttp_win::HeaderVerdict v =
      zcore::GHttp_win::check_headers(reinterpret_cast<const char*>(data), static_cast<uint32_t>(size));
  // A declared length of 0 never passes.
  if (v.accepted && v.length_declared && v.length == 0) __builtin_trap();
  return 0;
}
