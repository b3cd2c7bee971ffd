// Loads a graph-store quad (level 14 or 13) over arbitrary attribute and
// link packages. A failed load must leave the quad invalid; a quad that
// loads must answer every local index and every segment of its link table
// without reading outside its arrays, and keep its costs, settled bits and
// links; connect answers for every element without reading outside them.
#include <cstddef>
#include <cstdint>
#include <cstdlib>

#include "fixtures/GuardedBytes.h"
#include "routing/edges/ConnectRequest.h"
#include "routing/store/QEntryStorage.h"
#include "seeds/QEntryFuzzInput.h"
#include "seeds/StreetAttrFuzzInput.h"

using namespace zcore;
using zgeo_fixtures::GuardedBytes;

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size) {
  if (size < zgeo_seeds::kQEntryHead || size > (1u << 16)) return 0;
  const zgeo_seeds::QEntryOptions o = zgeo_seeds::qentry_options(data[0]);
  const zgeo_seeds::AttrAndLinks parts = zgeo_seeds::split_attr_and_links(data, size);
  const GuardedBytes attributes(parts.attributes, parts.attribute_size);
  const GuardedBytes links(parts.links, parts.link_size);

  QEntryStorage store;
  if (store.init() != kOk) return 0;
  const uint32_t level = qnr_level(o.qnr);
  const uint32_t level_bit = level == 13 ? 0x200000 : 0;
  const ElementId probe{make_index_word(kFirstRoadPackage, 0) | level_bit, qnr_to_level(o.qnr, 14)};
  QEntry* e = store.get(probe, nullptr);
  if (!e) std::abort();
  StreetAttrBytes attr_bytes;
  attr_bytes.attributes = {attributes.data(), static_cast<uint32_t>(attributes.size())};
  const PackageBytes link_bytes{links.data(), static_cast<uint32_t>(links.size())};
  if (!e->load(link_bytes, attr_bytes, o.version, o.format_version)) {
    if (e->flags() & (QEntry::kLinksLoaded | QEntry::kArraysReady)) std::abort();
    if (e->is_valid(probe)) std::abort();
    return 0;
  }
  const uint32_t n = e->element_count();
  if (n >= QEntry::kMaxElements) std::abort();
  // Every local index names its element or none, and back.
  for (uint32_t l = 0; l < n; ++l) {
    const ElementId id = e->element_at({l, 0});
    if (id.is_none()) continue;
    if (e->local_index(id) != l) std::abort();
    e->mark_settled(id);
    e->set_cost(id, static_cast<int32_t>(l * 977), l & 1);
    if (!e->is_settled(id)) std::abort();
    if (!e->set_link(id, e->element_at({(l + 1) % n, 0}).is_none() ? id : e->element_at({(l + 1) % n, 0}), l & 2,
                     l, l & 0xFF)) {
      std::abort();
    }
    (void)e->link_of(id);
    (void)e->length_and_speed(id);
  }
  // Every segment of the link table: covered or not, never out of range.
  const GSegIdMap* map = e->links();
  const uint32_t locals = map->attributes().segment_count() + map->foreign_count();
  for (uint32_t i = 0; i < locals; ++i) {
    ElementId id = map->segment_at(i);
    id.index_word |= level_bit;
    const uint16_t local = e->local_index(id);
    if (local != QEntry::kNotCovered && local >= n && !QEntry::is_virtual_index(id.index_word)) std::abort();
    (void)e->is_valid(id);
    (void)e->cost_of(id, 0);
  }
  // The edges of every element in both travel directions, forward and
  // backward, by car and on foot: any answer, nothing read out of bounds.
  for (uint32_t l = 0; l < n; ++l) {
    const ElementId id = e->element_at({l, 0});
    if (id.is_none()) continue;
    for (uint32_t k = 0; k < 4; ++k) {
      Vertex* v = store.new_vertex({id.index_word | (k & 1) << 23, id.qnr});
      if (!v) continue;
      ConnectRequest request;
      request.flags = connect_flag::kTurnCosts | ((k & 2) ? connect_flag::kBackward : 0) |
                      ((l & 4) ? connect_flag::kPedestrian : 0);
      request.heading = static_cast<int32_t>(l & 7);
      (void)e->connect(*v, request);
      store.release_vertex(v);
    }
  }
  // A second load of a loaded quad answers at once.
  if (!e->load(link_bytes, attr_bytes, o.version, o.format_version)) std::abort();
  return 0;
}
