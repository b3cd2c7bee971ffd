#pragma once
// One quad-tree tile with its extent in packed coordinates.
#include <cstdint>

#include "common/geometry/PackedGeoCoordinate.h"

namespace zcore {

class QnrTile {
 public:
  // The root tile: level 0, lower-left corner (0, 0), half sizes 0x80000000.
  QnrTile() = default;

  // Fills every field from a qnr; returns its level.
  uint32_t set_qnr(uint32_t qnr);
  // The level-L tile that contains the point; returns L.
  uint32_t set_coordinate(const PackedGeoCoordinate& point, uint32_t level);
  // The related tile at another level, as qnr_to_level does.
  uint32_t qnr_at_level(uint32_t level2) const;

  uint32_t qnr() const;
  PackedGeoCoordinate center() const { return {left + half_width, bottom + half_height}; }

  uint32_t x = 0;
  uint32_t y = 0;
  uint32_t level = 0;
  uint32_t left = 0;    // x << (32 - level), 0 at level 0
  uint32_t bottom = 0;  // y << (32 - level), 0 at level 0
  uint32_t half_width = 0x80000000u;
  uint32_t half_height = 0x80000000u;
};

}  // namespace zcore
