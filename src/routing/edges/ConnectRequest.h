#pragma once
// What QEntry::connect needs besides the vertex: the search's flag word,
// the elements it must not enter, the snapped-target pair, the route's
// heading and, for a vertex travelled towards its end, the attributes the
// caller already read.
#include <cstdint>

#include "common/containers/GVector.h"
#include "mapdata/roads/ElementId.h"
#include "mapdata/roads/GSegmentAttr.h"

namespace zcore {

class GRouter;

namespace connect_flag {
inline constexpr uint32_t kPedestrian = 0x01;
inline constexpr uint32_t kStart = 0x02;   // the vertex is the start element
inline constexpr uint32_t kTarget = 0x04;  // the vertex is the target element
inline constexpr uint32_t kTurnCosts = 0x08;
inline constexpr uint32_t kBackward = 0x10;
inline constexpr uint32_t kNoAverageSpeeds = 0x20;
}  // namespace connect_flag

struct ConnectRequest {
  uint32_t flags = connect_flag::kTurnCosts;
  const GVector<ElementId>* penalties = nullptr;  // masked ids; null: none
  const GSegmentAttrPart* attributes = nullptr;   // the vertex's, when read by the caller
  ElementId snapped_target{0, 0};                 // (0, 0): none
  int32_t heading = -1;                           // octant 0 to 7 of the route; -1 unset
  // Backward search: the router whose chain of the elements the search came
  // along after the vertex (GRouter::backward_chain, as the search itself
  // holds them) judges the junction's through paths; asked only where the
  // junction has some. Null: connect follows the QEntry links, which an
  // element settled by the forward search first holds for that search.
  const GRouter* chain_source = nullptr;
};

}  // namespace zcore
