/*
 * Prices the move from one element to the next. Vehicles get separate surcharges that connect adds
 * to the length, while pedestrians get one complete cost from pedestrian_cost. The functions keep
 * no state, and their results depend on their arguments alone.
 */
#include "routing/edges/TurnCosts.h"

namespace zcore {

uint16_t edge_class(uint32_t package, uint8_t direction, uint16_t flags) {
  uint32_t c = package >= 53 ? package - 53 : 0;
  if (c > 7) c = 7;
  // The order matters: a two-way element of package 54 moves from class 1 to 2, and the motorway
  // flag then brings it back to 1.
  if (c == 1 && direction == 3) c = 2;
  if ((flags & kAttrFlagMotorway) && c >= 2) c = 1;
  return static_cast<uint16_t>(c);
}

uint32_t turn_angle(const GSegmentAttrPart& v, uint32_t v_bit, const GSegmentAttrPart* x, uint8_t x_end) {
  if (!x) return 0;
  if ((v.flags & x->flags & kAttrFlagMotorway) || (v.flags & x->flags & kAttrFlagRoundabout)) return 0;
  return octant_difference(travel_octant(v.heading, v_bit == 0), travel_octant(x->heading, x_end == 1));
}

uint32_t heading_penalty(uint32_t v_package, const GSegmentAttrPart& x, uint8_t x_end, int32_t heading) {
  if (heading < 0 || heading > 7) return 0;
  const uint32_t x_package = x.id.package();
  // Only a step up to a two-way element of package 53 or 54 is charged, and only from a
  // higher-numbered package.
  if (x_package >= v_package || x_package > 54 || x.direction != 3) return 0;
  const uint32_t off = octant_difference(static_cast<uint32_t>(heading), travel_octant(x.heading, x_end == 1));
  return off >= 3 ? kHeadingPenalty : 0;
}

uint32_t ramp_penalty(const GSegmentAttrPart& x, uint16_t edge_class_value, bool no_average_speeds) {
  // A known average speed cancels the charge unless averages are switched off.
  if (x.average_speed != 0 && !no_average_speeds) return 0;
  if (!(x.flags & kAttrFlagMotorway) && edge_class_value != 0) return 0;
  return (x.flags & kAttrFlagLink) ? kRampPenalty : 0;
}

uint32_t pedestrian_cost(const PedestrianTurn& t) {
  // Summed in 64 bits because the factors below can exceed 32 bits; the result saturates on
  // return.
  uint64_t s = t.length;
  const uint32_t L = t.v ? t.v->length : 0;
  const uint16_t vf = t.v ? t.v->flags : 0;
  const uint16_t xf = t.x ? t.x->flags : 0;
  const uint32_t threshold = (L < 80 || t.crossings[2] > 0) ? 55 : 49;
  if (t.dense && t.v_class != 0 && t.v && t.v->speed_limit > threshold) {
    if (t.crossings[0] > 0 && L > 100) {
      s *= 5;
    } else if (t.crossings[1] > 0 && L > 100) {
      // For an undivided element, 150 m becomes 750 but 151 m becomes 351.
      s = L <= 150 ? 5 * s : s + 200;
    } else if (t.crossings[2] == 0) {
      if (L > 300) {
        s *= 4;
      } else if (t.x && t.x->length > 25) {
        s *= 2;
      }
    }
  }
  if (t.v_class < 2 && t.x_class < 2) {
    const bool v_round = vf & kAttrFlagRoundabout, v_link = vf & kAttrFlagLink;
    const bool x_round = xf & kAttrFlagRoundabout, x_link = xf & kAttrFlagLink;
    // Short elements gain 200 before tripling: 100 m gives 900, while 200 m gives 600.
    if ((v_round && x_link) || (v_link && x_round)) s = 3 * (L < 200 ? s + 200 : s);
    if (t.angle > 2 && ((v_link && !x_link) || (v_link && x_link && t.v_link_count > 1) || (!v_link && x_link)))
      s += 500ull * t.angle;
  }
  // Added on top of the link-road charge: at angle 3 between classes 0 and 1 that is 1500 plus 45.
  if (t.angle > 0) {
    if (t.v_class >= 2 || t.x_class == 2) {
      s += 5ull * t.angle;
    } else if (t.x_class < 2) {
      s += 15ull * t.angle;
    } else {
      s += 25ull * t.angle;
    }
  }
  return s > 0xFFFFFFFFull ? 0xFFFFFFFFu : static_cast<uint32_t>(s);
}

}  // namespace zcore
