/*
 * Decodes junctions on demand and publishes them without a lock. get turns a segment and an end
 * into a slot, reads the record if the slot is empty and stores it with a compare-exchange; a
 * thread that loses the race destroys its own copy and returns the winner's. The slot array is
 * made and published the same way. Returned records belong to the JunctionEdges and die with it,
 * so no get may still be running when it is destroyed.
 */
#include "routing/store/JunctionEdges.h"

#include <new>
#include <type_traits>

#include "common/memory/Mem.h"
#include "mapdata/roads/GSegIdMap.h"

namespace zcore {

namespace {

// destroy runs only the header's destructor, so links and paths must need none.
static_assert(std::is_trivially_destructible_v<JunctionRecord::Link> &&
              std::is_trivially_destructible_v<JunctionRecord::Path>);

constexpr size_t round_up(size_t n) { return (n + 7) & ~size_t{7}; }

}  // namespace

JunctionRecord* JunctionRecord::read(const GSegIdMap& map, const ElementId& segment, uint32_t end,
                                     const AttributeSource& source) {
  GSegmentAttr at;
  const Status status = map.get_links(segment, end, at, true);
  if (status == kOutOfMemory) return nullptr;
  const uint32_t links = status == kOk ? at.link_count : 0;
  const uint32_t paths = status == kOk ? at.path_count : 0;
  const size_t head = round_up(sizeof(JunctionRecord));
  // Rounded up so that the paths behind the links start on a multiple of 8: 20 bytes of links
  // would take 24.
  const size_t link_bytes = round_up(sizeof(Link) * links);
  void* block = nullptr;
  if (mem_alloc_raw(head + link_bytes + sizeof(Path) * paths, &block) != kOk) return nullptr;
  auto* r = new (block) JunctionRecord;
  r->status = status;
  r->found = map.attributes().find(segment, r->attributes) == kOk;
  if (!r->found && same_segment(at.id, segment)) {
    r->attributes = at;
    r->found = true;
  }
  r->links = reinterpret_cast<Link*>(static_cast<uint8_t*>(block) + head);
  r->paths = reinterpret_cast<Path*>(static_cast<uint8_t*>(block) + head + link_bytes);
  for (uint32_t i = 0; i < links; ++i) {
    Link* l = new (&r->links[i]) Link;
    l->link = at.links[i];
    l->found = source.read(l->link, l->attributes) == kOk;
  }
  for (uint32_t p = 0; p < paths; ++p) {
    Path* path = new (&r->paths[p]) Path;
    path->path = at.paths[p];
    // A path without entries leads to no element, so its found stays false.
    if (path->path.count > 0) path->found = source.read(path->path.entries[path->path.count - 1], path->last) == kOk;
  }
  r->link_count = links;
  r->path_count = paths;
  return r;
}

void JunctionRecord::destroy(JunctionRecord* record) {
  if (!record) return;
  record->~JunctionRecord();
  void* p = record;
  mem_free_raw(&p);
}

JunctionEdges::~JunctionEdges() {
  Slot* s = m_slots.load();
  if (!s) return;
  const uint32_t n = m_count.load();
  for (uint32_t i = 0; i < n; ++i) JunctionRecord::destroy(s[i].load());
  delete[] s;
}

JunctionEdges::Slot* JunctionEdges::slots(const GSegIdMap& map) const {
  Slot* s = m_slots.load(std::memory_order_acquire);
  if (s) return s;
  const uint32_t n = 2 * map.local_count();
  auto* fresh = new (std::nothrow) Slot[n ? n : 1];
  if (!fresh) return nullptr;
  for (uint32_t i = 0; i < n; ++i) fresh[i].store(nullptr, std::memory_order_relaxed);
  // Stored before the array is published, so the destructor has a count for it; threads racing on
  // one map store the same number.
  m_count.store(n);
  if (m_slots.compare_exchange_strong(s, fresh, std::memory_order_acq_rel)) return fresh;
  delete[] fresh;
  return s;
}

const JunctionRecord* JunctionEdges::get(const GSegIdMap& map, const ElementId& segment, uint32_t end,
                                         const JunctionRecord::AttributeSource& source, int32_t hint) const {
  const int32_t local =
      hint >= 0 ? map.local_index_of(segment, static_cast<uint32_t>(hint)) : map.local_index_of(segment);
  if (local < 0) return nullptr;
  Slot* s = slots(map);
  if (!s) return nullptr;
  // Local index 5 uses slot 11 for end 1 and slot 10 for any other end.
  Slot& slot = s[2 * static_cast<uint32_t>(local) + (end == 1 ? 1 : 0)];
  JunctionRecord* r = slot.load(std::memory_order_acquire);
  if (r) return r;
  JunctionRecord* fresh = JunctionRecord::read(map, segment, end, source);
  if (!fresh) return nullptr;
  // On failure the exchange loads the winning record into r.
  if (slot.compare_exchange_strong(r, fresh, std::memory_order_acq_rel)) return fresh;
  JunctionRecord::destroy(fresh);
  return r;
}

}  // namespace zcore
