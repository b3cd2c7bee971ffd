#pragma once
// One edge of a search vertex: where it leads and what taking it costs.
#include <cstdint>

#include "common/containers/GVector.h"
#include "mapdata/roads/ElementId.h"

namespace zcore {

// An element an edge passes on its way (a through path's inner entries).
struct ViaElement {
  uint32_t index_word = 0;
  uint32_t qnr = 0;
  uint8_t end = 0;
};

struct VertexEdge {
  enum Kind : uint16_t { kJunctionLink = 0, kClimb = 1, kDescend = 2, kThroughPath = 4 };

  uint32_t cost = 1;   // length plus penalties
  uint16_t road_class = 1;  // 0 to 7
  uint16_t kind = kJunctionLink;
  ElementId to;        // with its direction and level bits
  uint16_t flags = 0;  // attribute flags of the element being left
  VertexEdge* next = nullptr;
  GVector<ViaElement> vias;
  uint16_t path_length = 0;
  uint8_t speed = 0;
};

}  // namespace zcore
