#pragma once
// The graph interface the one-to-many search runs over, and the vertex
// record a graph hands out: a road segment travelled in one direction, with
// the travel time of the segment and the edges to the segments that can be
// entered at the junction it leads to.
#include <cstdint>

#include "common/containers/GVector.h"
#include "mapdata/roads/ElementId.h"
#include "routing/store/GKxAllocator.h"

namespace precalc {

// A segment id as two words: index word, qnr.
struct SegmentWords {
  uint32_t w0 = 0;
  uint32_t w1 = 0;
  friend bool operator==(const SegmentWords&, const SegmentWords&) = default;
};

struct QNodeVertex {
  struct Edge {
    uint32_t direction = 0;  // of the next segment
    uint32_t w0 = 0;         // next segment's index word
    uint32_t w1 = 0;         // next segment's qnr
    uint32_t cost = 0;
  };
  static constexpr uint8_t kNoBorder = 0xFF;

  uint32_t w0 = 0;  // index word, as asked for
  uint32_t w1 = 0;  // qnr
  uint16_t road_class = 0;
  uint32_t cost = 0;  // 2^-18 metres per km/h, times the share inside the tile
  uint8_t ferry = 0;
  uint8_t flag_a = 0;  // toll
  uint8_t flag_b = 0;  // tunnel
  uint8_t flag_c = 0;  // the path to the vertex changed between ferry and road
  uint8_t side_mask = kNoBorder;
  uint8_t direction = 0;  // 1: start to end
  zcore::GVector<Edge> edges;

  // The id the searches key the vertex by: bit 23 of w0 for direction 1.
  SegmentWords id() const { return {direction ? (w0 | zcore::kDirectionBit) : w0, w1}; }
};

// The four border lists of a tile: per side (0 the x + 1 border, 1 y + 1,
// 2 x - 1, 3 y - 1) the segment ids in index-word order.
using BorderList = zcore::GVector<SegmentWords>;
using BorderLists = zcore::GVector<BorderList*>;

class QNodeGraph : public zcore::GKxAllocator {
 public:
  virtual ~QNodeGraph() = default;
  // The vertex of a segment in a direction, made on first request and kept
  // by the graph; null when the graph has none. forward is 1 for searches
  // that follow the travel direction, 0 for searches against it.
  virtual QNodeVertex* vertex(uint32_t index_word, uint32_t qnr, uint32_t direction, bool forward) = 0;
  // Fills out with the four border lists (none when the tile has no road of
  // the graph's classes).
  virtual void load_node_graph(BorderLists& out) = 0;
  // Frees the lists and empties the vector.
  virtual void release(BorderLists& lists) = 0;
};

}  // namespace precalc
