// Decodes a street-index package and walks every name, segment and
// alternative; a package that does not decode must leave nothing to walk.
#include <cstddef>
#include <cstdint>
#include <cstdlib>

#include "fixtures/GuardedBytes.h"
#include "search/streets/StreetIndexPackage.h"
#include "seeds/StreetFuzzInput.h"

using namespace zcore;

// Decodes the bytes after the head, then makes two passes: names with their segments, and segments
// with their alternatives. In both, the count announced for a run must equal the number of steps
// until the walk returns null. Strings are read to their terminating zero.
extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size) {
  if (size < zgeo_seeds::kStreetIndexHead || size > (1u << 16)) return 0;
  // Bit 0 picks the layout and bit 1 the encoding, so 3 gives layout 5 with UTF-8.
  const uint32_t layout = data[0] & 1u ? 5 : 4;
  const TextEncoding encoding = data[0] & 2u ? kEncodingUtf8 : kEncodingLatin1;
  const zgeo_fixtures::GuardedBytes stream(data + zgeo_seeds::kStreetIndexHead, size - zgeo_seeds::kStreetIndexHead);
  GBitReader r(stream.data(), stream.size());
  StreetIndexPackage package(layout, encoding);
  const Status s = package.decode(r);
  if (s != kOk && (package.names().count() != 0 || package.segments().size() != 0)) std::abort();
  uint64_t segments = 0;
  while (const char16_t* name = package.next_name()) {
    while (*name) ++name;
    // The run belongs to the name just returned, so next_name must come first.
    const uint32_t run = package.run_length();
    uint32_t n = 0;
    while (package.next_segment()) ++n;
    if (n != run) std::abort();
    segments += n;
  }
  for (const ElementId& id : package.segments()) {
    // This call starts the walk that next_alternative continues.
    const uint32_t run = package.find_alternatives(id);
    uint32_t n = 0;
    while (const char16_t* a = package.next_alternative()) {
      while (*a) ++a;
      ++n;
    }
    if (n != run) std::abort();
  }
  (void)segments;
  return 0;
}
