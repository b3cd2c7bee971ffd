#pragma once
// The junctions of one link table as the route search reads them: for an
// element way (a segment of the table and the junction it leaves by) the
// links met there and the through paths starting there, each with the
// attributes of the element it leads to, decoded once and kept with the
// table. A search expands many vertices over the same junctions, and
// decoding a junction and looking up every linked element's attributes
// cost more than the rest of an expansion.
//
// A junction is decoded on first use. Searches on several threads may ask
// at once: each slot is filled once (the first record stored wins) and
// records are never changed after. Records live as long as their table.
#include <atomic>
#include <cstdint>

#include "common/core/Status.h"
#include "mapdata/roads/GSegmentAttr.h"

namespace zcore {

class GSegIdMap;

// One junction of an element way, in one block: the header, then its links,
// then its paths.
struct JunctionRecord {
  struct Link {
    SegmentLink link;
    bool found = false;  // the linked element's attributes were read
    GSegmentAttrPart attributes;
  };
  struct Path {
    ThroughPath path;
    bool found = false;  // the attributes of the path's last entry were read
    GSegmentAttrPart last;
  };
  // Reads the attributes of a linked element at the table's level.
  class AttributeSource {
   public:
    virtual Status read(const SegmentLink& link, GSegmentAttrPart& attributes) const = 0;

   protected:
    ~AttributeSource() = default;
  };

  // get_links' answer for the segment and end: kOk, or why nothing else is
  // kept.
  Status status = 1;
  // The segment's attributes: from the table's attribute reader, else the
  // part get_links leaves when that is the segment's own; found false when
  // neither has them.
  bool found = false;
  GSegmentAttrPart attributes;
  uint32_t link_count = 0;
  uint32_t path_count = 0;
  Link* links = nullptr;  // in the record's block
  Path* paths = nullptr;

  // Decodes the junction of a segment at one end (1: its end) with its
  // through paths and reads the attributes of every element they lead to,
  // into one block (free it with destroy). Null when memory is short.
  static JunctionRecord* read(const GSegIdMap& map, const ElementId& segment, uint32_t end,
                              const AttributeSource& source);
  static void destroy(JunctionRecord* record);
};

class JunctionEdges {
 public:
  JunctionEdges() = default;
  ~JunctionEdges();
  JunctionEdges(const JunctionEdges&) = delete;
  JunctionEdges& operator=(const JunctionEdges&) = delete;

  // The record of a segment at one end, read on first use; null when the
  // table does not hold the segment or memory is short. A record whose
  // status is not kOk is kept too (the junction is missing, not unread).
  // `hint` is where the caller expects the segment among the table's own
  // (its attribute position), tried before the table's hash; -1: unknown.
  const JunctionRecord* get(const GSegIdMap& map, const ElementId& segment, uint32_t end,
                            const JunctionRecord::AttributeSource& source, int32_t hint = -1) const;

 private:
  using Slot = std::atomic<JunctionRecord*>;
  // Two slots per local index of the table, made on first use.
  Slot* slots(const GSegIdMap& map) const;

  mutable std::atomic<Slot*> m_slots{nullptr};
  mutable std::atomic<uint32_t> m_count{0};  // slots in m_slots
};

}  // namespace zcore
