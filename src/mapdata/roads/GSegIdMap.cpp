/*
 * Decodes a link package into a hash table that gives, for a segment, its local index and the bit
 * positions of the junction records at its two ends. Loading reads the foreign ids, the index
 * width and the junction count, then walks the junction records, checking each and noting its
 * position. The links themselves are not stored: get_links() jumps to the noted position and
 * decodes that record again, so the package bytes must outlive the loaded table. The attribute
 * reader has to be loaded before the link package, since its segment count decides where the
 * foreign indices begin.
 */
#include "mapdata/roads/GSegIdMap.h"

#include <cstring>

#include "common/memory/Mem.h"
#include "common/geometry/Qnr.h"
#include "mapdata/store/GMapDataManager.h"
#include "mapdata/decoders/GSegmentIdReader.h"
#include "mapdata/decoders/MapBitCodes.h"
#include "mapdata/roads/StreetAttrRecord.h"

namespace zcore {

namespace {

// Loading reports lack of memory with this value, whereas get_links() uses 1 for a segment without
// links and kOutOfMemory for a failed allocation.
constexpr uint32_t kOutOfMemoryResult = 1;
constexpr uint32_t kTableBuckets = 1024;
// The smallest path record: a count (1 bit), one entry and a length (5 bits).
constexpr uint64_t kMinPathBits = 1 + 1 + 5;

}  // namespace

GSegIdMap::GSegIdMap(GMapDataManager* manager) : m_manager(manager), m_attrs(manager) {}

void GSegIdMap::clear() {
  // The table only points into m_entries, so it must give up its entries, without deleting them,
  // before that vector is cleared.
  m_table.set_owns_entries(false);
  m_table.init(0);  // drops the entries, which live in m_entries
  m_table.set_owns_entries(false);
  m_entries.clear();
  m_foreign.clear();
  m_attrs.unload();
  m_foreign_count = 0;
  m_junction_count = 0;
  m_index_width = 0;
  m_loaded = false;
  m_qnr = 0;
  m_level = 0;
  m_link_package = 0;
  m_package.release();
  m_data = nullptr;
  m_size = 0;
}

Status GSegIdMap::load(uint32_t qnr, const PackageBytes& links, const StreetAttrBytes& attributes, int8_t version,
                       uint32_t format_version) {
  clear();
  if (!links.data) return kInvalidArgument;
  m_attrs.load(qnr, attributes, version, format_version);
  return finish_load(qnr, links);
}

Status GSegIdMap::load(uint32_t qnr, uint32_t link_package) {
  // A table loaded from bytes has link package 0 and an empty package reference, so it is not
  // mistaken here for one loaded through the manager.
  if (m_loaded && m_qnr == qnr && m_link_package == link_package && !m_package.empty()) return kOk;
  clear();
  if (!m_manager) return kInvalidArgument;
  const Status s = m_manager->get_package(qnr, link_package, m_package);
  if (s != kOk) {
    clear();
    return s;
  }
  m_attrs.load(qnr);
  const Status d = finish_load(qnr, bytes_of(m_package));
  // Noted only after success; on failure finish_load() has already cleared everything, the package
  // included.
  if (d == kOk) m_link_package = link_package;
  return d;
}

// m_loaded is set last, so look-ups answer "not held" until the whole package has been checked.
Status GSegIdMap::finish_load(uint32_t qnr, const PackageBytes& links) {
  m_qnr = qnr;
  m_level = qnr_level(qnr);
  const Status s = decode(links);
  if (s != kOk) {
    clear();
    return s;
  }
  m_loaded = true;
  return kOk;
}

Status GSegIdMap::decode(const PackageBytes& links) {
  m_data = links.data;
  m_size = links.size;
  GBitReader r(m_data, m_size);
  Status s = read_foreign_ids(r);
  if (s != kOk) return s;
  const uint32_t width = r.read_gamma();
  const uint32_t junctions = read_count(r);
  // A junction takes at least one bit, so a count larger than the bits left is rejected before the
  // loop runs.
  if (r.overrun() || width > kMaxIndexWidth || junctions > kMaxJunctions || !fits(r, junctions, 1))
    return kCorruptRecord;
  m_index_width = static_cast<uint8_t>(width);
  m_junction_count = static_cast<uint16_t>(junctions);

  m_table.init(kTableBuckets);
  m_table.set_owns_entries(false);
  // The table keeps pointers to the entries, so the vector must not grow later. Room for one entry
  // per local index is reserved up front.
  if (m_entries.reserve(local_count()) != 0) return kOutOfMemoryResult;
  for (uint32_t j = 0; j < junctions; ++j) {
    s = read_junction(r);
    if (s != kOk) return s;
  }
  return kOk;
}

// The foreign segments: an 8-bit-escaped count and a segment-id list.
Status GSegIdMap::read_foreign_ids(GBitReader& r) {
  const uint32_t count = read_count(r);
  if (r.overrun() || !fits(r, count, 1)) return kCorruptRecord;
  // Local indices are kept in 16 signed bits. With 32,000 own segments, 767 foreign ones still fit
  // and 768 are refused. The 64-bit sum cannot wrap.
  if (uint64_t{count} + m_attrs.segment_count() > kMaxLocalSegments) return kCorruptRecord;
  GSegmentIdReader list;
  // Moves r past the id list, which list then reads on its own, so that r stands at the index
  // width for decode().
  r.skip(list.open(r, 0));
  if (r.overrun()) return kCorruptRecord;
  if (m_foreign.resize(count) != 0) return kOutOfMemoryResult;
  for (uint32_t i = 0; i < count; ++i) {
    const ElementId* id = list.next();
    if (!id) return kCorruptRecord;
    m_foreign[i] = *id;
  }
  m_foreign_count = count;
  return kOk;
}

// An entry is one end bit and then the index: with an index width of 7 it takes 8 bits.
SegmentLink GSegIdMap::read_entry(GBitReader& r, uint32_t* local_index) const {
  SegmentLink link;
  link.end = static_cast<uint8_t>(r.read_bit());
  const uint32_t index = r.read_bits(m_index_width);
  link.segment = segment_at(index);
  if (local_index) *local_index = index;
  return link;
}

// A junction: C entries, then K and K - 1 path records, which are checked
// and skipped here.
Status GSegIdMap::read_junction(GBitReader& r) {
  // Taken before the entry count is read, because get_links() starts there. The foreign ids and
  // counts come first in the package, so the position is not 0, which get_links() takes as no
  // junction.
  const uint32_t junction = r.position();
  const uint64_t entry_bits = 1 + uint64_t{m_index_width};
  const uint32_t entries = r.read_gamma();
  if (!fits(r, entries, entry_bits)) return kCorruptRecord;
  for (uint32_t i = 0; i < entries; ++i) {
    uint32_t index = 0;
    const SegmentLink link = read_entry(r, &index);
    const Status s = note_entry(link, index, junction);
    if (s != kOk) return s;
  }
  const uint32_t paths = r.read_gamma();
  // The stored number is one more than the number of path records, so 0 is invalid. get_links()
  // subtracts 1 without a test and relies on this check.
  if (paths == 0 || !fits(r, paths - 1, kMinPathBits)) return kCorruptRecord;
  for (uint32_t p = 1; p < paths; ++p) {
    const uint32_t count = r.read_gamma();
    // get_links() writes this many entries into the path's array without a test of its own, so the
    // limit must hold here.
    if (count > ThroughPath::kMaxEntries || !fits(r, count, entry_bits)) return kCorruptRecord;
    r.skip(static_cast<uint32_t>(count * entry_bits));
    read_attr_length(r);
    if (r.overrun()) return kCorruptRecord;
  }
  return r.overrun() ? kCorruptRecord : kOk;
}

// A segment is met once for each end it has at a junction; both meetings share one entry, each
// filling the field of its end. An index that names no segment is passed over, so a noted index is
// below local_count() and fits 16 bits.
Status GSegIdMap::note_entry(const SegmentLink& link, uint32_t local_index, uint32_t junction) {
  if (link.segment == ElementId{}) return kOk;
  const SimpleHashTable::Key key{link.segment.index_word, link.segment.qnr};
  auto* entry = static_cast<segIdMapEntry*>(m_table.find(key));
  if (!entry) {
    // At most one entry per local index: the reserved room never runs out.
    if (m_entries.size() == m_entries.capacity()) return kCorruptRecord;
    m_entries.push_back(segIdMapEntry(link.segment));
    entry = &m_entries.back();
    m_table.insert(entry);
  }
  entry->local_index = static_cast<int16_t>(local_index);
  (link.end ? entry->end_junction : entry->start_junction) = junction;
  return kOk;
}

// Direction and level bits are cleared first, so ids from the routing graph find the stored
// segment.
const segIdMapEntry* GSegIdMap::entry_of(const ElementId& id) const {
  const ElementId segment = id.segment();
  const auto* entry = static_cast<const segIdMapEntry*>(m_table.find({segment.index_word, segment.qnr}));
  if (!entry || entry->local_index < 0 || static_cast<uint32_t>(entry->local_index) >= local_count()) return nullptr;
  return entry;
}

int32_t GSegIdMap::local_index_of(const ElementId& id) const {
  const segIdMapEntry* entry = m_loaded ? entry_of(id) : nullptr;
  return entry ? entry->local_index : -1;
}

// With 100 own and 20 foreign segments, index 105 gives m_foreign[5] and index 120 gives (0, 0).
ElementId GSegIdMap::segment_at(uint32_t local_index) const {
  const uint32_t own = m_attrs.segment_count();
  if (local_index < own) return *m_attrs.segment_id(local_index);
  if (local_index - own < m_foreign_count) return m_foreign[local_index - own];
  return {};
}

Status GSegIdMap::get_links(const ElementId& id, uint32_t end, GSegmentAttr& attr, bool with_paths) const {
  attr.free_links();
  if (!m_loaded) return 1;
  const segIdMapEntry* entry = entry_of(id);
  if (!entry) return 1;
  const uint32_t junction = end == 1 ? entry->end_junction : entry->start_junction;
  if (junction == 0) return 1;
  const uint32_t self = static_cast<uint32_t>(entry->local_index);
  // Only own segments have attributes in this QNode; for a foreign one that part of attr is not
  // filled.
  if (self < m_attrs.segment_count()) m_attrs.get(self, attr);

  GBitReader r(m_data, m_size);
  r.skip(junction);
  // The record was checked while loading, so counts are not tested again here.
  const uint32_t entries = r.read_gamma();
  // Room is made for all entries, though the segment itself and unnamed ones are skipped below, so
  // link_count can be smaller than the array.
  if (entries && mem_alloc(sizeof(SegmentLink) * entries, &attr.links) != kOk) return kOutOfMemory;
  for (uint32_t i = 0; i < entries; ++i) {
    uint32_t index = 0;
    const SegmentLink link = read_entry(r, &index);
    // Compared by index and not by end, so a loop with both ends at this junction is left out
    // twice.
    if (index == self || link.segment == ElementId{}) continue;
    attr.links[attr.link_count++] = link;
  }
  if (!with_paths) return kOk;
  const uint32_t paths = r.read_gamma() - 1;
  if (paths == 0) return kOk;
  if (mem_alloc(sizeof(ThroughPath) * paths, &attr.paths) != kOk) {
    // The links go too, so a caller does not get links without the paths it asked for.
    attr.free_links();
    return kOutOfMemory;
  }
  std::memset(static_cast<void*>(attr.paths), 0, sizeof(ThroughPath) * paths);
  for (uint32_t p = 0; p < paths; ++p) {
    ThroughPath& path = attr.paths[p];
    path.count = static_cast<uint16_t>(r.read_gamma());
    // Path entries are kept unfiltered, unlike the links: the segment asked for can be among them.
    for (uint32_t i = 0; i < path.count; ++i) path.entries[i] = read_entry(r);
    path.length = read_attr_length(r);
  }
  // Set once all paths are decoded; until then the zeroed array is not counted.
  attr.path_count = paths;
  return kOk;
}

}  // namespace zcore
