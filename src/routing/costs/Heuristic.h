#pragma once
// The search's heuristic: a vertex's weight and h = weight x estimate / 10,
// and the estimates of a routing quad (the distance from a point to the
// quad's box, or along the via polyline).
#include <cstdint>

#include "common/containers/GVector.h"
#include "common/geometry/PackedGeoCoordinate.h"

namespace zcore {

struct VertexWeightInput {
  bool time_mode = true;
  bool pedestrian = false;
  uint16_t profile = 0;
  uint32_t level = 14;           // level of the vertex's routing quad
  uint32_t package = 53;         // package of its element
  uint32_t estimate_to_start = 0;
  uint32_t estimate_to_target = 0;
};

// Distance mode: 10 on foot, else 25 at level 14, 24 at 13 and 12, 0
// elsewhere. Time mode: (F0 x n >> 8) + ((((f - n) x F0 >> 8) x D >> 16) x D
// >> 16), D the smaller estimate held to 65535, n and f the level's near and
// far weights, F0 the profile's class-0 factor; a ferry at level 13 or 12
// gets F0 x (level-13 far weight) >> 8.
uint16_t vertex_weight(const VertexWeightInput& in);

// weight x estimate / 10 with a 64-bit product: a 32-bit one wraps for
// estimates above about 7,000 km. Saturates at 0xFFFFFFFF.
uint32_t heuristic_h(uint16_t weight, uint32_t estimate);

// Metres from a point to the box of a quad (0 inside, boundary included).
uint32_t quad_box_estimate(uint32_t qnr, const PackedGeoCoordinate& point);

// The estimate to the target along start, vias, target: from the quad's
// centre to the vertex after the nearest segment's first one, plus the
// lengths of every segment after it. `line` holds the polyline.
uint32_t via_estimate(uint32_t qnr, const GVector<PackedGeoCoordinate>& line);

// The quad's centre at its own level.
PackedGeoCoordinate quad_centre(uint32_t qnr);

}  // namespace zcore
