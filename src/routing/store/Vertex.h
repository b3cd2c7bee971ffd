#pragma once
// A live search vertex: one element of the open set, with its edges, its
// estimates and its predecessors in both searches. Keyed by the element id
// (index word, qnr) in the router's vertex table.
#include <cstdint>

#include "common/containers/SimpleHashTable.h"
#include "mapdata/roads/ElementId.h"
#include "routing/containers/PQData.h"
#include "routing/store/VertexEdge.h"

namespace zcore {

struct Vertex : PQData, SimpleHashTable::Entry {
  explicit Vertex(const ElementId& element) : Entry(element.index_word, element.qnr) {}

  ElementId element() const { return {key_lo, key_hi}; }

  VertexEdge* first_edge = nullptr;
  uint32_t estimate_to_target = 0;  // metres
  uint32_t estimate_to_start = 0;   // metres
  uint16_t weight = 1;
  ElementId forward_predecessor{0, 0xFFFFFFFF};   // qnr all ones while unset
  ElementId backward_predecessor{0, 0xFFFFFFFF};
  uint32_t end_qnr = 0;  // the quad holding the end junction, set with the edges
  uint16_t length = 0;   // metres, or the override
  uint8_t speed = 0;     // average speed, 0 unknown
};

}  // namespace zcore
