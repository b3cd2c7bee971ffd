// The U-turn rule of a route node: a turn back over a chain of ramp nodes,
// onto the same road at the junction, or over a short piece of road.
#include "common/geometry/GeoDistance.h"
#include "routing/nodes/RuleHelpers.h"

namespace zcore {

namespace {

using namespace node_flag;
using namespace rules;

// Metres of the first (from_end false) or last segment in travel order.
uint32_t end_segment_m(const GRouteNode& n, bool from_end) {
  // A missing element or a single point gives 0, so the callers' tests for more than 25 or 10
  // metres fail.
  if (!n.element || n.element->point_count() < 2) return 0;
  const GVector<PackedGeoCoordinate>& p = *n.element->points();
  const uint32_t last = p.size() - 1;
  // Points are stored in element order, so a reversed node swaps the ends: its last travelled
  // segment is p[0] to p[1].
  const bool at_last = from_end != n.reversed();
  return at_last ? distance_m(p[last - 1], p[last]) : distance_m(p[0], p[1]);
}

// The angle in degrees between a node's precise start and end bearings.
double bend(const GRouteNode& n) { return wrap(deg(n.end_bearing(true) - n.start_bearing(true))); }

// Precise angle from a's end bearing to b's start bearing.
double turn_deg(const GRouteNode& a, const GRouteNode& b) { return angle_deg(a, b, true); }

// A null name and an empty one both count as no name.
bool no_road_name(GRouteNode& n) {
  const GString* s = n.loaded_road_name();
  return !s || s->length() == 0;
}

}  // namespace

// Tries three shapes in turn: ramp chain, junction, short piece of road. The first that fits
// stores the node after the turn in successors[1] and returns through set_kind; 0 means none
// fitted.
uint32_t GRouteNode::rule_uturn() {
  using namespace maneuver_kind;
  GRouteNode* z = next_node();
  if (!z || !element) return 0;
  const double a0 = turn_deg(*this, *z);

  if (format_rules(this)) {
    // side sums quarter turns, right as +1 and left as -1, beginning with this node's own. A turn
    // of 90 here and another of 90 on a ramp give 2, a half turn to the right; 90 and then 270
    // cancel to 0.
    int side = strictly_between(a0, 70, 110) ? 1 : strictly_between(a0, 250, 290) ? -1 : 0;
    uint32_t ramps = 0;
    bool two_turns = false;
    GRouteNode* fork = nullptr;
    GRouteNode* last_ramp = nullptr;
    GRouteNode* x = z;
    while (x && (attrs(x) & kRamp)) {
      ++ramps;
      last_ramp = x;
      GRouteNode* after = x->next_node();
      if (after) {
        const double t = turn_deg(*x, *after);
        const bool right = strictly_between(t, 55, 125), left = strictly_between(t, 235, 305);
        if (right || left) {
          side += right ? 1 : -1;
          // A turn drops any fork noted earlier, so the one left after the walk lies beyond the
          // last quarter turn.
          fork = nullptr;
          if ((side == 2 || side == -2) && x->length > 46) two_turns = true;
        } else {
          x->build_branches();
          if (x->fork_straight()) fork = x;
        }
      }
      x = after;
    }
    // A single ramp needs more proof than two: ramp code 1, or no road name and no connector bit.
    // last_ramp is set whenever ramps is at least 1.
    const bool ramp_chain = ramps >= 2 || (ramps == 1 && (ramp_code(last_ramp) == 1 ||
                                                          (no_road_name(*last_ramp) && !connector(last_ramp))));
    if (ramp_chain && (side == 2 || side == -2 || (ramps == 1 && x && road_name_changes(*x)))) {
      // The fork becomes the exit in place of the node after the ramps, and must itself pass the
      // class and angle tests.
      if (fork) x = fork;
      if (x && road_class(x) == road_class(this) && strictly_between(turn_deg(*this, *x), 146.25, 213.75)) {
        successors[1] = x;
        uint32_t kind = kUTurn;
        if (!fork && two_turns && side == 2) kind = kExtUTurnRight;
        if (!fork && two_turns && side == -2) kind = kExtUTurnLeft;
        return set_kind(kind_turn(kind, 0));
      }
    }
  }

  // A turn back at the junction onto the same road.
  if (branch_count() > 0 && !road_name_changes(*z)) {
    uint32_t smallest = 0xFFFFFFFF;
    bool ruled_out = false, branch_below_4 = false;
    const double own = deg(end_bearing(true));
    for (uint32_t i = 0; i < branch_count() && !ruled_out; ++i) {
      GRouteNode* b = branch(i);
      const uint32_t c = class_number(b);
      if (c < smallest) smallest = c;
      if (c < 4) branch_below_4 = true;
      const double angle = wrap(deg(b->start_bearing(true)) - own);
      // A branch between the route's turn and 180 degrees turns back more sharply and rules this
      // case out. With a0 at 160, a branch at 170 does so and one at 150 does not.
      ruled_out = a0 <= 180 ? (a0 < angle && angle < 180) : (180 < angle && angle < a0);
    }
    const uint32_t mine = class_number(this);
    // If the class number stays the same, some branch must be at most one above it: for 3, a
    // smallest of 4 passes and 5 does not.
    if (!ruled_out && mine == class_number(z) && smallest > mine + 1) ruled_out = true;
    if (!ruled_out && mine < 4 && !branch_below_4) ruled_out = true;
    if (!ruled_out) {
      const double zb = bend(*z);
      // On a bent road the far end says little about the turn, so its start bearing is compared. A
      // bend of 50 degrees counts only if the first segment exceeds 25 metres; one of 90 counts
      // regardless.
      const bool z_bends = strictly_between(zb, 70, 290) || (strictly_between(zb, 40, 320) && end_segment_m(*z, false) > 25);
      const double z_ref = deg(z_bends ? z->start_bearing(true) : z->end_bearing(true));
      const bool own_bends = strictly_between(bend(*this), 50, 310) && end_segment_m(*this, true) > 10;
      const double own_ref = deg(own_bends ? end_bearing(true) : start_bearing(true));
      if (strictly_between(wrap(z_ref - own_ref), 150, 210)) {
        successors[1] = z;
        return set_kind(kind_turn(kUTurn, 0));
      }
    }
  }

  // A turn back over a short piece of road between two turns.
  if (has_branch_away(*this) && z->length <= 30 && z->next_node()) {
    const GRouteNode* last = leg ? leg->last_node() : nullptr;
    GRouteNode* prev = z;
    GRouteNode* cur = z->next_node();
    uint32_t steps = 1;
    bool sharp = false, prev_away = false, back = false;
    // Looks at no more than three nodes beyond z. cur is never null, because the loop stops before
    // stepping past a node that has no next.
    for (;;) {
      sharp = strictly_between(turn_deg(*prev, *cur), 150, 210);
      prev->build_branches();
      prev_away = has_branch_away(*prev) || prev == last;
      back = strictly_between(turn_deg(*this, *cur), 150, 210);
      if (sharp || back || !cur->next_node() || cur->length > 30 || steps >= 3) break;
      prev = cur;
      cur = cur->next_node();
      ++steps;
    }
    // Narrower than the 150 to 210 that ends the walk: a heading of 152 stops the loop but is
    // refused here.
    if (strictly_between(turn_deg(*this, *cur), 157.5, 202.5) && prev_away) {
      successors[1] = cur;
      uint32_t kind = kUTurn;
      if (!sharp && (road_name_changes(*cur) || road_class(cur) != road_class(this))) {
        const PackedGeoCoordinate* target = leg ? leg->target_point() : nullptr;
        const PackedGeoCoordinate* start = leg ? leg->start_point() : nullptr;
        // The side comes from the line between leaving this road and entering the next, relative
        // to the travel heading. Heading 90 with a line at 180 gives 90, a right turn.
        const PackedGeoCoordinate from = (flags & kLast) && target ? *target : far_end();
        const PackedGeoCoordinate to = (cur->flags & kFirst) && start ? *start : cur->near_end();
        const double side = wrap(deg(bearing(from, to) - end_bearing(false)));
        kind = side < 180 ? kExtUTurnRight : kExtUTurnLeft;
      }
      return set_kind(kind_turn(kind, 0));
    }
  }
  return 0;
}

}  // namespace zcore
