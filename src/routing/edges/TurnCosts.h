#pragma once
// The terms an edge's cost is made of: its class for the speed table, the
// turn angle between two elements at a junction, the heading, ramp and
// pedestrian terms. Plain functions of attributes, so each term can be
// checked by hand.
#include <cstdint>

#include "mapdata/roads/GSegmentAttr.h"

namespace zcore {

inline constexpr uint32_t kTurnCostPerOctant = 30;
inline constexpr uint32_t kHeadingPenalty = 500;
inline constexpr uint32_t kRampPenalty = 100;

// The class of the edges leaving an element of package p: p - 53 held to
// 7; a two-way class-1 element counts as class 2; a motorway of class 2 or
// above as class 1.
uint16_t edge_class(uint32_t package, uint8_t direction, uint16_t flags);

// The octant a traveller faces on an element: its heading, turned round
// when it is travelled against its direction.
inline uint32_t travel_octant(uint8_t heading, bool reversed) { return (heading + (reversed ? 4u : 0u)) & 7u; }
// Octants between two headings, folded to 0..4.
inline uint32_t octant_difference(uint32_t a, uint32_t b) {
  const uint32_t d = (b - a) & 7u;
  return d <= 4 ? d : 8 - d;
}

// The turn angle (0..4) from element V, travelled with direction bit
// v_bit, onto a linked element X touching the junction with its end when
// x_end is 1; 0 when X's attributes are missing (x null) or both are
// motorways or both roundabouts.
uint32_t turn_angle(const GSegmentAttrPart& v, uint32_t v_bit, const GSegmentAttrPart* x, uint8_t x_end);

// 500 when X is a two-way road of package 53 or 54 below V's package whose
// octant (as entered) lies 3 or 4 octants from the route's heading.
uint32_t heading_penalty(uint32_t v_package, const GSegmentAttrPart& x, uint8_t x_end, int32_t heading);

// 100 for entering a link road of a motorway or of class 0 whose speed is
// not taken from its average (none, or the search ignores averages).
uint32_t ramp_penalty(const GSegmentAttrPart& x, uint16_t edge_class_value, bool no_average_speeds);

// What a pedestrian pays for the link from V onto X.
struct PedestrianTurn {
  uint32_t length = 0;        // V's length (or its override)
  uint32_t angle = 0;         // turn angle
  uint32_t v_class = 0;       // package - 53 of V and X
  uint32_t x_class = 0;
  const GSegmentAttrPart* v = nullptr;
  const GSegmentAttrPart* x = nullptr;  // null when X's attributes are missing
  uint32_t v_link_count = 0;  // links at V's junction
  bool dense = false;         // V's quad holds more than 100 elements
  uint32_t crossings[3] = {0, 0, 0};  // count_crossings' a, b and c
};
uint32_t pedestrian_cost(const PedestrianTurn& t);

}  // namespace zcore
