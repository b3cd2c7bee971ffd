#pragma once
// The junction table of one QNode (link package 69, 48 or 43): for each
// junction the segments that meet there, each with the end it touches the
// junction with, and the precomputed through-paths. Segments are named by
// local index: the QNode's own segments first (street-attribute package
// order), then the foreign segments (segments of other QNodes that end at
// this QNode's junctions) listed in the link package.
//
// Loading walks every junction record once and checks it against the
// package bytes; a package cut short, a width the reader cannot read, more
// than 32,767 local segments (the local index is 16 bits), more than 65,535
// junctions or a path of more than 32 entries fails with kCorruptRecord.
#include <cstdint>

#include "common/coding/GBitReader.h"
#include "common/containers/GVector.h"
#include "common/containers/SimpleHashTable.h"
#include "common/core/Status.h"
#include "mapdata/roads/ElementId.h"
#include "mapdata/store/GPackageRef.h"
#include "mapdata/roads/GSegmentAttr.h"
#include "mapdata/roads/GStreetAttrReader.h"
#include "mapdata/roads/segIdMapEntry.h"

namespace zcore {

class GMapDataManager;

class GSegIdMap {
 public:
  static constexpr uint32_t kMaxLocalSegments = 32767;
  static constexpr uint32_t kMaxJunctions = 0xFFFF;
  static constexpr uint32_t kMaxIndexWidth = 32;

  explicit GSegIdMap(GMapDataManager* manager = nullptr);
  ~GSegIdMap() { clear(); }
  GSegIdMap(const GSegIdMap&) = delete;
  GSegIdMap& operator=(const GSegIdMap&) = delete;

  // Unloads the attribute reader, the table and the foreign ids, and
  // releases the package.
  void clear();

  // Loads the junction table of a QNode from the given link package (69,
  // 48 or 43) through the manager, with its attribute reader loaded through
  // the manager too (its result not checked). The link package is held
  // until the next load. 0 at once for the QNode and package already
  // loaded; the manager's status when the package cannot be had; else as
  // the load from bytes. kInvalidArgument without a manager.
  Status load(uint32_t qnr, uint32_t link_package);

  // Loads the QNode's junction table from link package bytes and its
  // attribute packages (see GStreetAttrReader::load, whose result is not
  // checked: without attributes the QNode has no own segments). The bytes
  // stay alive while the table is loaded. 0; kInvalidArgument without link
  // bytes; kCorruptRecord; 1 when memory runs out. On failure nothing is
  // loaded.
  Status load(uint32_t qnr, const PackageBytes& links, const StreetAttrBytes& attributes, int8_t version,
              uint32_t format_version);

  // The segment of a local index: own, then foreign; (0, 0) out of range.
  ElementId segment_at(uint32_t local_index) const;
  // The local index of a segment (bits 21 to 23 of its index word ignored);
  // -1 when the table does not hold it.
  int32_t local_index_of(const ElementId& id) const;
  // The same, trying local index `hint` first (own segments' local indices
  // are their attribute positions): no hash look-up when it holds the id.
  int32_t local_index_of(const ElementId& id, uint32_t hint) const {
    const ElementId* at = m_loaded ? m_attrs.segment_id(hint) : nullptr;
    return at && same_segment(*at, id) ? static_cast<int32_t>(hint) : local_index_of(id);
  }
  // Own and foreign segments: local indices run below this count.
  uint32_t local_count() const { return m_attrs.segment_count() + m_foreign_count; }

  // The links at one junction of a segment (end 1: the junction at its
  // end, else at its start), the segment itself left out; with with_paths
  // also the junction's through-paths. An own segment's attribute part is
  // filled first. 1 when nothing is loaded, the segment is not in the table
  // or has no junction at that end; kOutOfMemory when an array cannot be
  // allocated. The previous links and paths of attr are freed first.
  Status get_links(const ElementId& id, uint32_t end, GSegmentAttr& attr, bool with_paths) const;

  bool is_loaded() const { return m_loaded; }
  uint32_t qnr() const { return m_qnr; }
  uint32_t foreign_count() const { return m_foreign_count; }
  uint32_t junction_count() const { return m_junction_count; }
  uint32_t index_width() const { return m_index_width; }
  // The QNode's own segments.
  const GStreetAttrReader& attributes() const { return m_attrs; }
  GStreetAttrReader& attributes() { return m_attrs; }

 private:
  // Reads the link package over the loaded (or failed) attribute reader.
  Status finish_load(uint32_t qnr, const PackageBytes& links);
  Status decode(const PackageBytes& links);
  Status read_foreign_ids(GBitReader& r);
  Status read_junction(GBitReader& r);
  // Reads an entry {end bit, local index}; the segment is (0, 0) when the
  // index names none.
  SegmentLink read_entry(GBitReader& r, uint32_t* local_index = nullptr) const;
  Status note_entry(const SegmentLink& link, uint32_t local_index, uint32_t junction);
  // The table's entry of a segment with a valid local index, or null.
  const segIdMapEntry* entry_of(const ElementId& id) const;
  // Bounds `count` items of at least `bits_each` bits against what is left.
  static bool fits(const GBitReader& r, uint64_t count, uint64_t bits_each) {
    return count * bits_each <= r.remaining_bits();
  }

  uint32_t m_foreign_count = 0;
  uint16_t m_junction_count = 0;
  uint8_t m_index_width = 0;
  bool m_loaded = false;
  uint32_t m_qnr = 0;
  uint32_t m_level = 0;
  uint32_t m_link_package = 0;
  GPackageRef m_package;
  GMapDataManager* m_manager;
  GStreetAttrReader m_attrs;
  // Keyed by element id, whose index words differ in their low bits only:
  // mixed keys spread them.
  SimpleHashTable m_table{SimpleHashTable::Buckets::kMixed};
  GVector<segIdMapEntry> m_entries;  // the table's entries, never moved once inserted
  GVector<ElementId> m_foreign;
  const uint8_t* m_data = nullptr;
  uint32_t m_size = 0;
};

}  // namespace zcore
