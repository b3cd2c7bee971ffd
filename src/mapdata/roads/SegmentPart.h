#pragma once
// One part of a road element's polyline: the points of one item of a
// segment package, with the item's flags. An element that crosses nodes has
// a part in each of them.
#include <cstdint>

#include "common/containers/GVector.h"
#include "common/geometry/PackedGeoCoordinate.h"

namespace zcore {

// The element starts in this part (computed by the decoders: the item's id
// has the node's qnr and differs from the item before).
inline constexpr uint8_t kPartStarts = 1;
// The element ends in this part (read from the package).
inline constexpr uint8_t kPartEnds = 2;

struct SegmentPart {
  uint8_t flags = 0;
  GVector<PackedGeoCoordinate> points;
};

}  // namespace zcore
