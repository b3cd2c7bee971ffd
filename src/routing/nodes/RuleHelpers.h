#pragma once
// Small readings of route nodes shared by the maneuver rules: angles in
// degrees with the engine's pi, element attribute tests, road classes and
// the format-version gate.
#include <cstdint>

#include "mapdata/roads/GRoadElement.h"
#include "mapdata/roads/RoadClass.h"
#include "mapdata/store/GMapDataManager.h"
#include "routing/nodes/Bearing.h"
#include "routing/nodes/GRouteNode.h"
#include "routing/route/GRouteLeg.h"

namespace zcore::rules {

inline constexpr uint32_t kFork = 0x8000, kRamp = 0x30000, kRoundabout = 0x100, kFerry = 0x800000,
                          kPedestrian = 0x0002;

// Degrees as the turn classes read them, so a drawn boundary angle is the
// boundary.
inline double deg(double rad) { return turn_degrees(rad); }
inline double rad(double d) { return d * kRoutePi / 180.0; }
// Straight on moved to 180 degrees: a larger value lies further right.
inline double shifted(double d) { return d <= 180 ? d + 180 : d - 180; }
inline double unshifted(double d) { return d >= 180 ? d - 180 : d + 180; }
inline double wrap(double d) { return d < 0 ? d + 360 : d >= 360 ? d - 360 : d; }
inline uint8_t turn_of(double d) { return turn_class(rad(d)); }
inline bool near_straight(double d, double w) { return d <= w || d >= 360 - w; }
inline bool strictly_between(double d, double low, double high) { return d > low && d < high; }

inline uint32_t attrs(const GRouteNode* n) { return n && n->element ? n->element->attributes : 0; }
inline bool connector(const GRouteNode* n) { return (attrs(n) & kRoadConnector) != 0; }
inline bool roundabout(const GRouteNode* n) { return (attrs(n) & kRoundabout) != 0; }
inline uint32_t ramp_code(const GRouteNode* n) { return (attrs(n) & kRamp) >> 16; }
inline uint32_t class_number(const GRouteNode* n) { return n && n->element ? n->element->id.package() - 53 : 0; }
inline uint32_t road_class(const GRouteNode* n) {
  return n && n->element ? road_class_from_type(n->element->id.package()) : 10;
}
inline bool two_way(const GRouteNode* n) { return (attrs(n) & 3) == 3; }
inline bool highway(const GRouteNode* n) { return n && n->element && n->element->is_base_road_class(); }
inline uint32_t kind_turn(uint32_t kind, uint32_t turn) { return (kind << 16) | (turn & 0xFF); }

// The turn angle in degrees from a's end to b's start.
inline double angle_deg(const GRouteNode& a, const GRouteNode& b, bool precise) { return deg(a.turn_angle(b, precise)); }

// Whether the rules that need format version 40000 apply to the map data.
inline bool format_rules(const GRouteNode* n) {
  const GMapDataManager* m = n->leg ? n->leg->manager() : nullptr;
  return !m || m->format_version() >= 40000;
}

// The first branch leading away, null when none does.
inline GRouteNode* first_branch_away(const GRouteNode& n) {
  for (uint32_t i = 0; i < n.branch_count(); ++i)
    if (n.branch(i)->flags & node_flag::kLeadsAway) return n.branch(i);
  return nullptr;
}

// Whether one of the node's branches leads away from its junction.
inline bool has_branch_away(const GRouteNode& n) { return first_branch_away(n) != nullptr; }

// The keep of a fork: the first branch leading away within `window`
// degrees of straight (non-precise angles) decides KEEPRIGHT when it lies
// left of the route's turn into its next node, else KEEPLEFT; 0 without
// such a branch.
inline uint8_t fork_keep_at(GRouteNode& at, double window) {
  if (!at.next_node()) return 0;
  const double a = angle_deg(at, *at.next_node(), false);
  for (uint32_t i = 0; i < at.branch_count(); ++i) {
    GRouteNode& b = *at.branch(i);
    if (!(b.flags & node_flag::kLeadsAway)) continue;
    const double t = angle_deg(at, b, false);
    if (near_straight(t, window)) return shifted(t) <= shifted(a) ? 0x12 : 0x18;
  }
  return 0;
}

}  // namespace zcore::rules
