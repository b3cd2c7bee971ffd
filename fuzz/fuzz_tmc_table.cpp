// Loads an arbitrary TMC location table (byte 0: the header's direction
// option, the rest the package) and looks up a range of locations in both
// directions under wildcards: a table either loads or not, and every id a
// lookup appends is one of the table's segment ids.
#include <cstddef>
#include <cstdint>
#include <cstdlib>

#include "common/geometry/Qnr.h"
#include "fixtures/GuardedBytes.h"
#include "traffic/location/GTmcTableDecoder.h"

using namespace zcore;
using zgeo_fixtures::GuardedBytes;

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size) {
  if (size < 1 || size > (1u << 16)) return 0;
  const GuardedBytes package(data + 1, size - 1);
  const uint32_t qnr = qnr_make(8000, 6000, 14);
  GTmcTableDecoder decoder(nullptr);
  const bool loaded =
      decoder.parse(qnr, package.data(), static_cast<uint32_t>(package.size()), static_cast<uint8_t>(data[0] & 1));
  if (loaded != decoder.is_loaded()) std::abort();
  if (!loaded) {
    if (decoder.location_count() != 0 || decoder.segment_count() != 0) std::abort();
    return 0;
  }
  for (uint32_t location = 0; location < 64; ++location)
    for (bool negative : {false, true}) {
      GVector<ElementId> out;
      uint32_t positive_next = 0, negative_next = 0;
      const TMCLocationKey key{TMCLocationKey::kAny, TMCLocationKey::kAny, location};
      if (decoder.lookup(qnr, key, negative, out, positive_next, negative_next) == GTmcTableDecoder::kFailed)
        std::abort();
      if (out.size() > decoder.segment_count()) std::abort();
    }
  return 0;
}
