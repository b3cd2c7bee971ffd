// Opens an arbitrary POI package and reads every point of every category.
#include <cstddef>
#include <cstdint>
#include <cstdlib>

#include "fixtures/GuardedBytes.h"
#include "mapdata/names/GPoiReader.h"
#include "seeds/StreetAttrFuzzInput.h"

using namespace zcore;

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size) {
  if (size < zgeo_seeds::kPoiHead || size > (1u << 16)) return 0;
  const bool names = data[0] & 1u;
  const TextEncoding encoding = data[0] & 2u ? kEncodingUtf8 : kEncodingLatin1;
  const zgeo_fixtures::GuardedBytes package(data + zgeo_seeds::kPoiHead, size - zgeo_seeds::kPoiHead);
  GBitReader r(package.data(), package.size());
  GPoiReader poi;
  poi.origin_x = 0x89ABCDEFu;
  poi.origin_y = 0x12345678u;
  // The upper six bits of the first byte give a shift of 0 to 63.
  poi.shift = data[0] >> 2;
  if (poi.open(r, names, encoding) != kOk) return 0;
  // open bounds the points by the package's bits.
  uint64_t total = 0;
  for (uint32_t c = 0; c < GPoiReader::kCategoryCount; ++c) total += poi.count(c);
  // The limit is one point per input bit, so 100 bytes allow at most 800 points; the head is
  // counted in.
  if (total > 8 * uint64_t{size}) std::abort();
  PoiRecord record;
  // Going from the last category to the first means that each seek must find its points without
  // the earlier ones having been read. Testing before the decrement keeps the unsigned counter
  // from wrapping.
  for (uint32_t c = GPoiReader::kCategoryCount; c-- > 0;) {
    const uint32_t n = poi.seek_category(c, r);
    if (n != poi.count(c) || (n && !poi.has_category(c))) std::abort();
    for (uint32_t i = 0; i < n; ++i) {
      // A failed read ends this category only; the next seek places r anew.
      if (poi.read_next(r, record) != kOk) break;
      if (names) (void)record.name.length();
    }
  }
  return 0;
}
