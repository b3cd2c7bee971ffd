#pragma once
// A road-number label the road-info layers place during a frame: its map
// point and its pixel in the current frame, the country whose shield it
// takes, its text and its road's class. The labels layer
// keeps them in a list, newest first, until the zoom level changes.
#include <cstdint>

#include "common/geometry/PackedGeoCoordinate.h"
#include "common/text/GString.h"
#include "render/gfx/GfxPoint.h"

namespace zcore {

struct RoadNumberLabel {
  RoadNumberLabel* next = nullptr;
  PackedGeoCoordinate point;
  uint32_t country = 245;
  GfxPoint screen{0, 0};
  GString text;
  uint8_t road_class = 0;
};

}  // namespace zcore
