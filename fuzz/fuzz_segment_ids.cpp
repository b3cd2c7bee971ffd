// Opens a segment-id list at a bit offset, reads it through, then checks
// random access, the cache and find against the ids read in order.
#include <cstddef>
#include <cstdint>
#include <cstdlib>
#include <vector>

#include "fixtures/GuardedBytes.h"
#include "mapdata/decoders/GSegmentIdReader.h"
#include "seeds/MapRecordFuzzInput.h"

using namespace zcore;

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size) {
  if (size < zgeo_seeds::kSegmentIdsHead) return 0;
  const uint32_t offset = data[0] & 7u;
  const uint32_t cache = data[1];
  const zgeo_fixtures::GuardedBytes stream(data + zgeo_seeds::kSegmentIdsHead, size - zgeo_seeds::kSegmentIdsHead);

  GBitReader r(stream.data(), stream.size());
  r.skip(offset);
  GSegmentIdReader list;
  const uint32_t bits = list.open(r, cache);
  std::vector<ElementId> ids;
  while (const ElementId* id = list.next()) {
    ids.push_back(*id);
    if (ids.size() > bits) std::abort();  // every id takes at least one bit
  }
  if (!list.is_intact() && !ids.empty()) std::abort();
  r.skip(bits);
  if (r.overrun() == list.is_intact()) std::abort();

  // Random access in an order taken from the stream's bytes.
  for (size_t k = 0; k < stream.size() && k < 16; ++k) {
    const int32_t i = static_cast<int32_t>(stream.data()[k] % (ids.size() + 2));
    const ElementId* id = list.at(i);
    if (static_cast<size_t>(i) < ids.size()) {
      if (!id || !(*id == ids[i])) std::abort();
      const int32_t found = list.find(ids[i], -1);
      if (found < 0 || found > i || !(ids[found] == ids[i])) std::abort();
      const int32_t later = list.find(ids[i], i);
      if (later != -1 && (later <= i || !(ids[later] == ids[i]))) std::abort();
    } else if (id) {
      std::abort();
    }
  }
  list.release();
  return 0;
}
