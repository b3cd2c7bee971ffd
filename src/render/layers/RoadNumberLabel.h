#pragma once
// A road-number label the road-info layers place during a frame: its map
// point, the country whose shield it takes and its text. The labels layer
// keeps them in a list, newest first, until the zoom level changes.
#include <cstdint>

#include "common/geometry/PackedGeoCoordinate.h"
#include "common/text/GString.h"

namespace zcore {

struct RoadNumberLabel {
  RoadNumberLabel* next = nullptr;
  PackedGeoCoordinate point;
  uint32_t country = 245;
  GString text;
};

}  // namespace zcore
