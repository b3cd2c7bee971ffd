// Reads delta point lists or Rice polylines until the stream ends.
#include <cstddef>
#include <cstdint>
#include <cstdlib>

#include "common/memory/Mem.h"
#include "fixtures/GuardedBytes.h"
#include "mapdata/decoders/GPolylineDecoder.h"
#include "mapdata/decoders/GRicePolylineDecoder.h"
#include "seeds/MapRecordFuzzInput.h"

using namespace zcore;

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size) {
  if (size < zgeo_seeds::kPolylineHead) return 0;
  const bool rice = data[0] & 1u;
  const uint32_t shift = data[1] & 15u;
  const zgeo_fixtures::GuardedBytes stream(data + zgeo_seeds::kPolylineHead, size - zgeo_seeds::kPolylineHead);
  GBitReader r(stream.data(), stream.size());
  if (rice) {
    GRicePolylineDecoder d;
    // The remainders keep both parameters within 0 to 32.
    d.init(zgeo_seeds::kFuzzQnr, shift, data[2] % 33u, data[3] % 33u);
    for (;;) {
      PackedGeoCoordinate* points = nullptr;
      uint32_t count = 0;
      if (d.read(r, &points, &count) != kOk) {
        // A failed read must hand out neither points nor a count, so there is nothing to free on
        // this path.
        if (points || count) std::abort();
        break;
      }
      // A successful read gives at least one point in an array that the caller owns and frees
      // below.
      if (!points || count == 0) std::abort();
      uint32_t sum = 0;
      for (uint32_t i = 0; i < count; ++i) sum += points[i].x ^ points[i].y;
      (void)sum;
      mem_free(&points);
    }
  } else {
    constexpr uint32_t kCapacity = 300;
    PackedGeoCoordinate out[kCapacity];
    PackedGeoCoordinate centre;
    qnr_center(zgeo_seeds::kFuzzQnr, centre);
    GPolylineDecoder d;
    // The decoder is set up with the local array as its output, so a polyline may not exceed
    // kCapacity points.
    d.init(PolylineWidths{}, data[2] % 9u, data[3] % 8u, shift, centre, out, kCapacity);
    while (!r.overrun()) {
      const uint64_t before = r.remaining_bits();
      uint32_t count = 0;
      if (d.read_polyline(r, count) != kOk) break;
      // Each polyline must use up at least one bit, otherwise this loop could run forever on the
      // same position.
      if (count > kCapacity || r.remaining_bits() >= before) std::abort();
      PackedGeoCoordinate point;
      // The status is ignored here because the overrun test of the loop stops at the stream's end.
      d.read_point(r, point);
    }
  }
  return 0;
}
