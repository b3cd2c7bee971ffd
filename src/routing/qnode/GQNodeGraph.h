#pragma once
// The road graph of one level-14 QNode for the corridor search: a vertex is
// a segment of the admitted classes travelled in one direction, carrying
// its travel time, (length << 18) / speed (ferries (length << 18) / 40),
// times the share of the segment inside the tile for a segment crossing the
// border; its edges lead to the segments entered at the junction it leads
// to (a through path from it replaces the junction's plain links). The
// border lists name, per side, the segments present in both the QNode and
// its neighbour across that side.
#include <cstdint>

#include "common/containers/SimpleHashTable.h"
#include "mapdata/roads/GSegIdMap.h"
#include "mapdata/roads/GSegmentGeometryReader.h"
#include "routing/qnode/QNodeGraph.h"
#include "routing/store/GKxAllocator.h"

namespace zcore {

class GMapDataManager;

class GQNodeGraph : public precalc::QNodeGraph {
 public:
  static constexpr uint32_t kLinkPackage = 69;
  static constexpr uint32_t kLevel = 14;
  static constexpr uint32_t kFerrySpeed = 40;
  // The speed of a class without an average speed (classes above 7: 25).
  static uint32_t default_speed(uint32_t road_class);

  struct DoubleEntry : SimpleHashTable::Entry, GKxAllocator {
    DoubleEntry(const ElementId& id, double s, uint8_t mask) : Entry(id.index_word, id.qnr), share(s), side_mask(mask) {}
    double share;
    uint8_t side_mask;  // bit s: the forward direction leaves through side s
  };
  struct VertexEntry : SimpleHashTable::Entry, GKxAllocator {
    VertexEntry(uint32_t lo, uint32_t hi) : Entry(lo, hi) {}
    precalc::QNodeVertex record;
  };

  // Loads the QNode's junction table (package 69); the segment count is 0
  // when it does not load.
  GQNodeGraph(GMapDataManager* manager, uint32_t qnr);
  ~GQNodeGraph() override = default;
  GQNodeGraph(const GQNodeGraph&) = delete;
  GQNodeGraph& operator=(const GQNodeGraph&) = delete;

  precalc::QNodeVertex* vertex(uint32_t index_word, uint32_t qnr, uint32_t direction, bool forward) override;
  void load_node_graph(precalc::BorderLists& out) override;
  void release(precalc::BorderLists& lists) override;

  // Bit c admits road class c (package 53 + c).
  void set_class_mask(uint16_t mask) { m_class_mask = mask; }
  uint16_t class_mask() const { return m_class_mask; }
  uint16_t segment_count() const { return m_segment_count; }
  uint32_t qnr() const { return m_qnr; }
  // The border entry of a segment after load_node_graph, or null.
  const DoubleEntry* border_entry(const ElementId& id) const;

 private:
  precalc::QNodeVertex* make_vertex(const ElementId& asked, uint32_t direction, bool forward);

  uint16_t m_class_mask = 0;
  uint16_t m_segment_count = 0;
  uint32_t m_qnr;
  GMapDataManager* m_manager;
  GSegIdMap m_links;
  GSegmentGeometryReader m_walker;
  SimpleHashTable m_border{SimpleHashTable::Buckets::kMixed};
  SimpleHashTable m_vertices{SimpleHashTable::Buckets::kMixed};
};

}  // namespace zcore
