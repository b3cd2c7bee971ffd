// Loads an arbitrary junction table over an arbitrary attribute package; a
// table that loads must answer the links at both ends of every local
// segment without failing on its data.
#include <cstddef>
#include <cstdint>
#include <cstdlib>

#include "fixtures/GuardedBytes.h"
#include "mapdata/roads/GSegIdMap.h"
#include "seeds/StreetAttrFuzzInput.h"

using namespace zcore;
using zgeo_fixtures::GuardedBytes;

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size) {
  if (size < zgeo_seeds::kLinksHead || size > (1u << 16)) return 0;
  const zgeo_seeds::StreetAttrOptions options = zgeo_seeds::street_attr_options(data[0]);
  const zgeo_seeds::AttrAndLinks parts = zgeo_seeds::split_attr_and_links(data, size);
  const GuardedBytes attributes(parts.attributes, parts.attribute_size);
  const GuardedBytes links(parts.links, parts.link_size);

  StreetAttrBytes attr_bytes;
  attr_bytes.attributes = {attributes.data(), static_cast<uint32_t>(attributes.size())};
  GSegIdMap map;
  // A load that fails must leave the map unloaded, and nothing more is asked of it.
  if (map.load(options.qnr, {links.data(), static_cast<uint32_t>(links.size())}, attr_bytes, options.version,
               options.format_version) != kOk) {
    if (map.is_loaded()) std::abort();
    return 0;
  }
  // Local indices cover the package's own segments and the foreign ones, so both counts make up
  // the range.
  const uint32_t locals = map.attributes().segment_count() + map.foreign_count();
  GSegmentAttr a;
  for (uint32_t i = 0; i < locals; ++i) {
    const ElementId id = map.segment_at(i);
    for (uint32_t end = 0; end < 2; ++end) {
      // The last argument alternates, so the two ends of a segment get different values: segment 0
      // gets true then false, segment 1 false then true.
      const Status s = map.get_links(id, end, a, (i + end) % 2 == 0);
      // Status 1 is an accepted answer too. Since a is reused by every call, its counts must stay
      // valid after that status as well, as the loops below read them.
      if (s != kOk && s != 1) std::abort();
      for (uint32_t l = 0; l < a.link_count; ++l)
        if (a.links[l].segment == ElementId{} || a.links[l].end > 1) std::abort();
      for (uint32_t k = 0; k < a.path_count; ++k)
        if (a.paths[k].count > ThroughPath::kMaxEntries) std::abort();
    }
  }
  // The first index past the range must give the default id.
  if (map.segment_at(locals) != ElementId{}) std::abort();
  return 0;
}
