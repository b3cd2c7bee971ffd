// The general junction rule of a route node and its helpers: the fork test,
// the divided-road crossing and the turn against the nearest branches.
#include "routing/nodes/RuleHelpers.h"

namespace zcore {

namespace {

using namespace node_flag;
using namespace rules;

// Holds the nearest competing road on one side of the route. A null node means that side has none;
// raw() still yields a number then, so every use of the angle has to be paired with a test of
// node.
struct Competitor {
  GRouteNode* node = nullptr;
  // Kept on the shifted scale, where straight ahead is 180, so that left and right of the route
  // compare as plain smaller and larger; raw angles jump from 360 to 0 just there.
  double shifted_angle = 0;
  double raw() const { return unshifted(shifted_angle); }
};

}  // namespace

// Within 45 degrees of straight, or with no branches, the fork flag is enough. Between 45 and 65
// degrees the answer depends on how many branches of the same class leave close to the route: one
// is tolerated, two are not.
bool GRouteNode::fork_straight() {
  if (!(attrs(this) & kFork) || !next_node()) return false;
  const double a = angle_deg(*this, *next_node(), true);
  if (a > 65 && a < 295) return false;
  if (near_straight(a, 45) || branch_count() == 0) return true;
  uint32_t near = 0;
  for (uint32_t i = 0; i < branch_count(); ++i) {
    GRouteNode& b = *branch(i);
    if (!(b.flags & kLeadsAway) || road_class(&b) != road_class(this)) continue;
    // The difference is folded into 0 to 180 so that angles on both sides of north compare
    // properly. With a = 60 and a branch at 350, d is 290 and folds to 70, which is not near; a
    // branch at 10 gives 50 and is.
    double d = angle_deg(*this, b, true) - a;
    if (d < 0) d = -d;
    if (d > 180) d = 360 - d;
    if (d < 65) ++near;
  }
  return near < 2;
}

// Looks at three nodes in a row: a, the short link b between the carriageways, and c beyond it.
// Besides answering, it redirects successors[1] of this node to c on success, so the caller's
// maneuver then spans the link. On failure the successor is left alone.
bool GRouteNode::crossing_ahead(bool from_itself) {
  GRouteNode* a = from_itself ? this : next_node();
  GRouteNode* b = a ? a->next_node() : nullptr;
  GRouteNode* c = b ? b->next_node() : nullptr;
  // A missing a or b leaves c null as well, so this test also protects the uses of a further down.
  if (!b || !c || b->length > 46 || (attrs(b) & (kRoundabout | kRoadConnector | kRamp))) return false;
  if (highway(c) || (attrs(c) & (kRoundabout | kRamp))) return false;
  a->build_branches();
  b->build_branches();
  // With no side roads at a, a link of at most 14 is enough by itself. Otherwise the loops need a
  // pair of one-way roads, one at each end of the link, running in opposite directions under the
  // same road name.
  bool crossing = a->branch_count() == 0 && b->length <= 14;
  auto one_way = [](const GRouteNode& n) {
    const bool away = (n.flags & kLeadsAway) != 0, in = (n.flags & kLeadsIn) != 0;
    return away != in && !connector(&n);
  };
  for (uint32_t i = 0; !crossing && i < a->branch_count(); ++i) {
    GRouteNode& x = *a->branch(i);
    if (!one_way(x)) continue;
    for (uint32_t j = 0; !crossing && j < b->branch_count(); ++j) {
      GRouteNode& y = *b->branch(j);
      if (one_way(y) && ((x.flags & kLeadsAway) != 0) != ((y.flags & kLeadsAway) != 0) && !x.road_name_changes(y))
        crossing = true;
    }
  }
  if (crossing) successors[1] = c;
  return crossing;
}

// Measures all angles from this node, even for branches at later nodes before m, and keeps the
// nearest branch on each side. Branches whose class number exceeds max_class are ignored. It
// returns 0 when there is no maneuver node or the junction is missing, which callers must tell
// apart from 0x01, straight on.
uint8_t GRouteNode::turn_with_branches(uint32_t max_class) {
  GRouteNode* m = next_maneuver_node();
  if (!m || (flags & kJunctionMissing)) return 0;
  const double a = angle_deg(*this, *m, true), as = shifted(a);
  Competitor right, left;
  for (GRouteNode* n = this; n && n != m; n = n->next_node()) {
    n->build_branches();
    for (uint32_t i = 0; i < n->branch_count(); ++i) {
      GRouteNode* b = n->branch(i);
      if (!(b->flags & kLeadsAway) || road_class(b) > max_class) continue;
      const double bs = shifted(angle_deg(*this, *b, true));
      if (bs > as && (!right.node || bs < right.shifted_angle)) right = {b, bs};
      // A branch at exactly the route's angle counts as left. The strict comparisons between
      // branches keep the first one found when two share an angle.
      if (bs <= as && (!left.node || bs > left.shifted_angle)) left = {b, bs};
    }
  }
  const double r = right.raw(), l = left.raw();
  if (a >= 35 && a <= 325) {
    if (!right.node && !left.node) return 0x01;
    if (right.node && left.node) return turn_of(a);
    if (left.node) {
      if (a > 180) return a - l > 90 ? 0x01 : 0x28;
      // The route turns right and the only competitor points left of straight, so their distances
      // from straight are compared. For a = 100 and l = 200, 160 exceeds 150 and gives 0x01; for l
      // = 220, 140 does not and gives 0x42.
      if (l >= 180) return 360 - l > 1.5 * a ? 0x01 : 0x42;
      return l >= 35 || a >= 150 ? 0x82 : 0x42;
    }
    if (a < 180) return r - a > 90 ? 0x01 : 0x22;
    if (r <= 180) return 1.5 * (360 - a) < r ? 0x01 : 0x48;
    return r <= 325 || a <= 210 ? 0x88 : 0x48;
  }
  if (!right.node && !left.node) return 0x01;
  if (right.node && left.node) {
    // From here on the route is within 35 degrees of straight. Both neighbours inside a 90 degree
    // fan make it the middle way: r = 30 and l = 330 are 60 apart and give 0x11.
    if (wrap(r - l) < 90) return 0x11;
    return r < 180 && l > 180 ? 0x01 : turn_of(a);
  }
  if (right.node) {
    // A road close on the right means keeping left, 0x18; the left-hand case below mirrors this
    // with 0x12.
    if (wrap(r - a) < 45) return 0x18;
    if (a < 180) return 0x01;
    if (r > 180) return 0x48;
    return 1.5 * (360 - a) < r ? 0x01 : turn_of(a);
  }
  if (wrap(a - l) < 45) return 0x12;
  if (a > 180) return 0x01;
  if (l < 180) return 0x42;
  return 1.5 * a < 360 - l ? 0x01 : turn_of(a);
}

// Runs the numbered steps once, and a second time only when the first run met a fork or a turn
// that contradicts the one saved at the ramp. Steps 4, 5 and 9 may move successors[1], steps 7 and
// 8 gather angles and competitors, steps 10 to 13 choose the turn byte and step 14 decides whether
// it is worth a maneuver.
uint32_t GRouteNode::rule_junction() {
  // A repeated call does not run the steps again but reports whether a kind was set. Rules that
  // call this one early rely on that, as does classify() when it asks again; classify() clears the
  // guard first.
  if (rules_guard) return kind() != 0;
  rules_guard = 1;
  GRouteNode* const k = this;
  if (!element || !next_maneuver_node()) return 0;
  // One node without an element anywhere on the remaining route makes the rule give up undecided.
  for (GRouteNode* n = next_node(); n; n = n->next_node())
    if (!n->element) return 0;
  // Zero-length nodes are passed over.
  while (successors[1]->length == 0 && successors[1]->next_node()) successors[1] = successors[1]->next_node();
  if (branch_count() == 0 && successors.size() == 2 && successors[1]->length > 46) return set_kind(kind_turn(1, 0));
  // Taken after the zero-length nodes are skipped, so that the second run starts from the same
  // link as the first, whatever the ramp walk or a short connector did to successors[1].
  GRouteNode* const first_link = successors[1];
  const bool versioned = format_rules(this);

  // Each branch's travel bits before the rule writes side bits over them,
  // so that a second run sees the roads as they lead.
  GVector<uint32_t> travel;
  GVector<GRouteNode*> travel_of;
  const uint32_t own_travel = flags & 0xF00;

  for (int run = 0; run < 2; ++run) {
    successors[1] = first_link;
    flags = (flags & ~0xF00u) | own_travel;
    // On the first run both lists are still empty and this does nothing. On the second it undoes
    // the side bits, which share the 0xF00 bits that kLeadsAway and kLeadsIn are read from in step
    // 8.
    for (uint32_t i = 0; i < travel_of.size(); ++i) travel_of[i]->flags = (travel_of[i]->flags & ~0xF00u) | travel[i];

    auto travel_bits = [&](const GRouteNode* b) {
      for (uint32_t i = 0; i < travel_of.size(); ++i)
        if (travel_of[i] == b) return travel[i];
      return b->flags & 0xF00;
    };

    // Step 4: forks and the ramp walk.
    bool ramps = false, saved = false;
    uint8_t saved_turn = 0;
    GRouteNode* fork = nullptr;
    GRouteNode* last_ramp = nullptr;
    if (versioned) {
      if ((attrs(k) & kFork) && run == 0)
        if (const uint8_t keep = fork_keep_at(*k, 65)) return set_kind(kind_turn(3, keep));
      uint32_t count = 0, last_code = 0;
      GRouteNode* n = next_node();
      // Walks over the ramps after this node and stops at the first straight fork, at the first
      // node that is no ramp, or at a ramp with nothing after it. The fork itself is not counted,
      // and last_ramp stays on the ramp before it.
      while (n && (attrs(n) & kRamp)) {
        if (n->fork_straight()) {
          fork = n;
          break;
        }
        if (!n->next_node()) break;
        ++count;
        last_code = ramp_code(n);
        last_ramp = n;
        n = n->next_node();
      }
      // A single ramp that has a road name or is a connector is treated as an ordinary road unless
      // its code is 1.
      if (count == 1 && last_code != 1 && (last_ramp->element->has_road_name() || connector(last_ramp))) count = 0;
      if (fork && (fork->flags & kLast)) fork = nullptr;
      if (run == 1 && count == 0 && fork) {
        fork->build_branches();
        if (const uint8_t keep = fork_keep_at(*fork, 65)) return set_kind(kind_turn(3, keep));
        fork = nullptr;
      }
      if (count > 0 || fork) {
        ramps = true;
        // Without a fork, the first run aims at the road beyond the ramps and the second at the
        // last ramp itself, so the second run judges the turn before the ramp ends.
        GRouteNode* link = fork ? fork : (run == 1 && last_ramp ? last_ramp : n);
        if (!link) link = last_ramp;
        successors[1] = link;
        if (last_ramp) last_ramp->build_branches();
        uint32_t away = 0;
        for (uint32_t i = 0; last_ramp && i < last_ramp->branch_count(); ++i)
          if (last_ramp->branch(i)->flags & kLeadsAway) ++away;
        // When the last ramp still has two or more ways out, or there is a fork, the turn made
        // there is remembered for the contradiction test in step 14. Otherwise the ramps hold no
        // choice of their own and are marked as followed, with the guard set so that
        // rule_junction() keeps that kind.
        if ((last_ramp && away >= 2 && last_ramp->next_node()) || fork) {
          saved = true;
          GRouteNode* at = last_ramp ? last_ramp : fork;
          saved_turn = at->next_node() ? turn_of(angle_deg(*at, *at->next_node(), true)) : 0;
        } else {
          for (GRouteNode* x = next_node(); x && x != link; x = x->next_node()) {
            x->set_kind(kind_turn(1, 0));
            x->rules_guard = 1;
          }
        }
      }
    }

    // Step 5: divided-road crossings, up to five in a row.
    if (!ramps && crossing_ahead(true)) {
      GRouteNode* last = k;
      // Each successful test has moved that node's successors[1] past its crossing, so the chain
      // goes on from there. Four further crossings after the first make five.
      for (int i = 0; i < 4; ++i) {
        GRouteNode* c = last->next_maneuver_node();
        if (!c || !c->crossing_ahead(true)) break;
        last = c;
      }
      successors[1] = last->next_maneuver_node();
      // The angle is pulled 5 degrees towards straight before it is classed, so a slight bend over
      // the crossings does not become a turn: 38 becomes 33 and 322 becomes 327. The clamp to 0
      // keeps it from passing straight ahead.
      double a = angle_deg(*k, *successors[1], true);
      if (a < 180)
        a = a - 5 < 0 ? 0 : a - 5;
      else
        a = a + 5 > 360 ? 0 : a + 5;
      const uint8_t t = turn_of(a);
      return set_kind(t == 0x01 ? kind_turn(1, 0) : kind_turn(3, t));
    }

    // Step 6.
    if (!ramps && branch_count() == 0) return set_kind(kind_turn(1, 0));
    GRouteNode* m = next_maneuver_node();
    if (!m) return 0;

    // Step 7: the route's angle and the counting mark.
    double a = angle_deg(*k, *m, true), as = shifted(a);
    const uint8_t t = turn_of(a);
    flags &= ~0xF00u;
    // When true, only roads that lead away compete. When false, a road that cannot be driven into
    // competes too, provided its turn differs from the route's and it is not on the far side.
    const bool counting = !(t & (turn_byte::kQuite | turn_byte::kHeavy)) || ramps || connector(k) ||
                          (m->next_node() && (attrs(m->next_node()) & kRoundabout));
    bool ramp_turn = false;
    if (ramps)
      for (GRouteNode* x = next_node(); x && x != m; x = x->next_node()) {
        const double r = angle_deg(*x, *m, true), rs = shifted(r);
        // Takes the ramp angle that bends furthest in the direction the route already turns: as =
        // 200 with a ramp at 230 becomes 230, while a ramp at 190 changes nothing.
        if (as > 180 ? rs > as : rs < as) as = rs;
        if (!near_straight(r, 40)) ramp_turn = true;
      }

    // Step 8: competing roads and side bits.
    Competitor right, left;
    uint32_t competitors = 0, smallest = 10;
    GRouteNode* only = nullptr;
    for (GRouteNode* x = k; x && x != m; x = x->next_node()) {
      x->build_branches();
      for (uint32_t i = 0; i < x->branch_count(); ++i) {
        GRouteNode* b = x->branch(i);
        // Must come before the flags are overwritten below, and before the skip, since later steps
        // and the second run need the travel bits as they were.
        if (run == 0) {
          travel.push_back(b->flags & 0xF00);
          travel_of.push_back(b);
        }
        if (ramps && road_class(x) <= 1 && road_class(x->next_node()) <= 1 && ramp_code(b) == 2) continue;
        const double bs = shifted(angle_deg(*k, *b, true));
        const bool on_right = bs > as;
        // Lies more than 180 degrees away on the shifted scale, so the left or right found by
        // comparison is really reached the other way round: as = 100 and bs = 300 differ by 200.
        const bool far_side = (on_right && bs - as > 180 && as < 180) || (!on_right && as - bs > 180 && as > 180);
        const bool counted = (b->flags & kLeadsAway) || (!counting && turn_of(unshifted(bs)) != t && !far_side);
        uint32_t side = 0;
        if (counted) {
          side |= on_right ? 0x100 : 0x200;
          ++competitors;
          only = b;
          if (road_class(b) < smallest) smallest = road_class(b);
          Competitor& kept = on_right ? right : left;
          const bool nearer = !kept.node || (on_right ? bs < kept.shifted_angle : bs > kept.shifted_angle);
          // The nearest road on each side wins. On a ramp walk, a road with a higher class number
          // than this node's may fill an empty side but may not replace a road already kept.
          if (nearer && !(ramps && kept.node && class_number(b) > class_number(k))) kept = {b, bs};
        }
        if (b->flags & kLeadsIn) side |= on_right ? 0x400 : 0x800;
        b->flags = (b->flags & ~0xF00u) | side;
        flags |= side;
      }
    }

    // The single side road: the non-precise angles decide first.
    const uint32_t ck = class_number(k);
    // Applies to one minor side road on a road that keeps its class. The angles d, r2 and l2 are
    // shifted, so 180 is straight; the route is followed if the bend looks harmless in them. With
    // d = 150 and r2 = 240, the side road is 90 away, and a different name on it is enough.
    if (branch_count() == 1 && ck == class_number(m) && (smallest > ck + 2 || (smallest == 4 && ck < 4))) {
      const double d = shifted(angle_deg(*k, *m, false));
      const double r2 = right.node ? shifted(angle_deg(*k, *right.node, false)) : 0;
      const double l2 = left.node ? shifted(angle_deg(*k, *left.node, false)) : 0;
      const uint32_t follow = kind_turn(1, 0);
      if (smallest == 4 && (ck == 2 || ck == 3)) {
        if ((as > 270 && d < 270) || (as < 90 && d > 90)) return set_kind(follow);
        if (d > 170 && d < 190) return set_kind(follow);
        if (d <= 180 && right.node) {
          if (r2 - d > 80 && d > 130 && right.node->road_name_changes(*m)) return set_kind(follow);
          if (d < 140 && (ck > 2 || d > 120) && (r2 < 160 || r2 > 200) && !k->road_name_changes(*m))
            return set_kind(follow);
        }
        if (d >= 180 && left.node) {
          if (d - l2 > 80 && d < 230 && left.node->road_name_changes(*m)) return set_kind(follow);
          if (d > 220 && (ck > 2 || d < 240) && (l2 < 160 || l2 > 200) && !k->road_name_changes(*m))
            return set_kind(follow);
        }
      } else if (d <= 180 && right.node) {
        if (!(r2 >= 170 && r2 <= 190)) return set_kind(follow);
      } else if (d >= 180 && left.node) {
        if (!(l2 >= 170 && l2 <= 190)) return set_kind(follow);
      }
    }
    // The raw angle is taken again from the shifted one, because the ramps may have widened it in
    // step 7.
    a = unshifted(as);
    const double r = right.raw(), l = left.raw();

    // Step 9: special continuations.
    if (!ramps && near_straight(a, 45) && competitors == 1 && unshifted(shifted(angle_deg(*k, *only, true))) >= 135 &&
        unshifted(shifted(angle_deg(*k, *only, true))) <= 225 && !two_way(k) && !two_way(only) && two_way(m)) {
      // Here two one-way roads meet a two-way one, and the sole competitor points back within 45
      // degrees of the way the route came. If the name stays the same on all three, it is one road
      // whose carriageways join, so nothing is announced. The route name is consulted only when
      // there is no road name.
      if (k->element->has_road_name()) {
        if (!m->road_name_changes(*k) && !only->road_name_changes(*k)) return set_kind(kind_turn(1, 0));
      } else if (k->element->has_route_name()) {
        if (!m->route_name_changes(*k) && !only->route_name_changes(*k)) return set_kind(kind_turn(1, 0));
      }
    }
    bool enter = false, short_connector = false;
    if (!connector(k) && connector(m)) {
      GRouteNode* x = m;
      GRouteNode* last_connector = nullptr;
      while (x && connector(x)) last_connector = x, x = x->next_maneuver_node();
      // The connectors lead onto a highway, so the entry is announced here with kind 8 and the
      // last connector is marked as followed.
      if (x && highway(x)) {
        last_connector->set_kind(kind_turn(1, 0));
        last_connector->rules_guard = 1;
        enter = true;
      } else if (m->length <= 46) {
        GRouteNode* y = m->next_maneuver_node();
        if (y && !connector(y)) {
          const double ay = angle_deg(*k, *y, true);
          // A connector of at most 46 is skipped only if the road behind it lies on the same side
          // as the first turn; m and a then describe that road, while the competitors stay as
          // found.
          if ((ay <= 180) == (a <= 180)) {
            successors[1] = y;
            m = y;
            a = ay;
            short_connector = true;
          }
        }
      }
    }

    // Step 10: the straight zone.
    double low = 35, high = 325;
    // A road well off to the side leaves more room for the route to pass as straight. With r = 110
    // the limit is 70, so a = 50 still gives 0x01, although it is beyond the default of 35.
    if (right.node) low = r > 90 && r < 180 ? 70 : r > 80 && r <= 90 ? 60 : r > 60 && r <= 80 ? 50 : low;
    if (left.node) high = l > 180 && l < 270 ? 290 : l >= 270 && l < 280 ? 300 : l >= 280 && l < 300 ? 310 : high;
    const double window = road_class(m) <= road_class(k) ? 25 : 30;
    auto within = [&](double x) { return x < window || x > 360 - window; };
    const bool competitor_straight = (right.node && within(r)) || (left.node && within(l));
    // Within 30 degrees the route qualifies regardless. Beyond that, a ramp turn over 60 degrees
    // or a competitor that is itself nearly straight rules it out.
    const bool straight_zone = (a <= 30 || a >= 330) || !((ramps && a > 60 && a < 300) || competitor_straight);

    // Steps 11 and 12: the turn byte.
    uint8_t turn;
    if (straight_zone && (a < low || a > high)) {
      if (right.node && !left.node) {
        if (wrap(r - a) < 45 && near_straight(r, 45) && near_straight(a, 45))
          turn = 0x18;
        else if (a >= 180)
          turn = r > 180 ? 0x48 : r > 2 * (360 - a) ? 0x01 : turn_of(a) == 0x01 ? 0x01 : 0x48;
        else
          turn = 0x01;
      } else if (left.node && !right.node) {
        if (wrap(a - l) < 45 && near_straight(l, 45) && near_straight(a, 45))
          turn = 0x12;
        else if (a <= 180)
          turn = l < 180 ? 0x42 : 360 - l > 2 * a ? 0x01 : turn_of(a) == 0x01 ? 0x01 : 0x42;
        else
          turn = 0x01;
      } else if (right.node && left.node) {
        // Both neighbours lie within a 90 degree fan around the route, so plain straight on would
        // be ambiguous: with a = 10, r = 40 and l = 330 they are 70 apart and the result is 0x22.
        if (wrap(r - l) < 90)
          turn = a >= 180 ? 0x28 : 0x22;
        else
          turn = r < 180 && l > 180 && !ramp_turn ? 0x01 : turn_of(a);
      } else {
        turn = 0x01;
      }
    } else if (left.node && !right.node) {
      if (a <= 180) {
        if (l > 180 && l < 210)
          turn = 0x01;
        else if (l >= 210 || l == 180)
          turn = 0x42;
        else
          turn = l >= 35 || a >= 150 ? 0x82 : (turn_of(a) == 0x22 || turn_of(a) == 0x01) ? 0x12 : 0x42;
      } else {
        turn = a - l <= 90 ? 0x28 : 0x01;
      }
    } else if (right.node && !left.node) {
      if (a >= 180) {
        if (r > 150 && r < 180)
          turn = 0x01;
        else if (r <= 150 || r == 180)
          turn = 0x48;
        else
          turn = r <= 325 || a <= 210 ? 0x88 : (turn_of(a) == 0x28 || turn_of(a) == 0x01) ? 0x18 : 0x48;
      } else {
        turn = r - a <= 90 ? 0x22 : 0x01;
      }
    } else {
      turn = turn_of(a);
    }

    // Step 13: the end of the street.
    uint32_t end_of_street = 0;
    auto inside = [](double x) { return x > 72 && x < 288; };
    // The street ends when neither the route, nor the nearest roads, nor any other branch on the
    // way to m goes on within 72 degrees of straight.
    if (inside(a) && (!right.node || inside(r)) && (!left.node || inside(l))) {
      bool open_ahead = false;
      const double own = deg(k->end_bearing(false));
      // A short connector moved M past nodes whose branches step 8 did
      // not build; the roads at their junctions count as well.
      for (GRouteNode* x = k; x && x != m && !open_ahead; x = x->next_node()) {
        x->build_branches();
        for (uint32_t i = 0; i < x->branch_count(); ++i) {
          GRouteNode* b = x->branch(i);
          if (b == right.node || b == left.node) continue;
          const double d = wrap(deg(b->start_bearing(false)) - own);
          if (!inside(d)) open_ahead = true;
        }
      }
      if (!open_ahead) end_of_street = 0x4000;
    }
    // Adds the end-of-street bit after the kind is set. Results returned through set_kind()
    // directly do not carry it.
    auto decide = [&](uint32_t kind) {
      const uint32_t decided = set_kind(kind_turn(kind, turn));
      flags |= end_of_street;
      return decided;
    };

    // Step 14: the kind.
    if (leg && (leg->options_in_effect() & kPedestrian)) {
      if (branch_count() > 0 && a > 45 && a < 315) return decide(3);
      if (k->road_name_changes(*m)) return decide(3);
      return set_kind(kind_turn(0, 0));
    }
    if (enter) return decide(8);
    if (short_connector) return decide(3);
    // The turn over the whole ramp walk goes right while the one at the ramp's end goes left, or
    // the reverse. One turn byte cannot describe both, so the rule runs again with a nearer
    // target.
    const bool contradiction = saved && (((turn & 0x02) && (saved_turn & 0x08)) || ((turn & 0x08) && (saved_turn & 0x02)));
    if (run == 0 && (fork || contradiction)) continue;
    if (turn & (0x80 | 0x04)) return decide(3);
    const uint32_t ck_class = road_class(k), cm_class = road_class(m);
    if (turn & (0x10 | 0x20 | 0x40)) {
      // a.
      if ((smallest <= ck_class || smallest <= cm_class) && ck_class != cm_class) return decide(3);
      if (right.node || left.node) {
        // c.
        if (ramp_turn || (a > 74 && a < 286)) return decide(3);
        // d.
        if (a <= 180 && left.node) {
          // A competitor whose class number is more than one above this road's needs a bend of
          // over 40 degrees instead of 10. With l = 355 and a = 20, an equal road makes this a
          // maneuver and such a minor one does not.
          const double w = class_number(left.node) > ck + 1 ? 40 : 10;
          if (!straight_zone || (w < a && a < 360 - w && (l < 10 || l > 350))) return decide(3);
        } else if (a >= 180 && right.node) {
          const double w = class_number(right.node) > ck + 1 ? 40 : 10;
          if (!straight_zone || (w < a && a < 360 - w && (r < 10 || r > 350))) return decide(3);
        }
        // e.
        if (k->route_name_changes(*m)) {
          if (!k->element->has_road_name() || k->road_name_changes(*m)) return decide(3);
        } else if (k->road_name_changes(*m)) {
          bool pass = ramp_code(k) == 2 || (competitors == 1 && connector(only));
          if (!pass && k->element->has_route_name()) {
            const bool ramp_competitor = (right.node && (attrs(right.node) & kRamp)) || (left.node && (attrs(left.node) & kRamp));
            // q is the higher class number of the two neighbours. The name change is let pass only
            // if that equals this road's class and neither neighbour is a ramp.
            uint32_t q = right.node ? road_class(right.node) : ck_class;
            if (left.node && road_class(left.node) > q) q = road_class(left.node);
            pass = !ramp_competitor && q == ck_class;
          }
          if (!pass) {
            GRouteNode* after = m->next_maneuver_node();
            // A name that lasts for at most 23, or 46 after ramps, and then changes again is not
            // worth announcing.
            if (m->length > (ramps ? 46u : 23u) || !after || !m->road_name_changes(*after)) return decide(3);
          }
        }
      }
      // f.
      auto worthy = [&](GRouteNode* c) {
        return (!connector(c) && road_class(c) <= cm_class) || (connector(c) && connector(k));
      };
      // The left road matters if it lies on the route's own side or is closer to straight than the
      // route: for a = 40, l = 330 is 30 off and counts, l = 300 is 60 off and does not.
      if (a < 180 && left.node && worthy(left.node) && (l < 180 || 360 - l < a)) return decide(3);
      if (a >= 180 && right.node && worthy(right.node) && (r > 180 || r < 360 - a)) return decide(3);
    }
    // g.
    const uint32_t class_gap = ck_class > cm_class ? ck_class - cm_class : cm_class - ck_class;
    if ((right.node || left.node) && class_gap > 1) return decide(3);
    // h.
    if (k->element->has_road_name() && k->element->road_name()->length() > 0 && k->road_name_changes(*m)) {
      const double own = deg(k->end_bearing(true));
      for (GRouteNode* x = k; x && x != m; x = x->next_node())
        for (uint32_t i = 0; i < x->branch_count(); ++i) {
          GRouteNode* b = x->branch(i);
          // Looks for a branch on which the old name goes on while the route leaves it. The saved
          // travel bits are needed because step 8 has replaced those in b->flags.
          if (!(travel_bits(b) & kLeadsAway) || k->road_name_changes(*b)) continue;
          if (ck_class == cm_class && road_class(b) == ck_class) continue;
          const double d = wrap(deg(b->start_bearing(true)) - own);
          if (two_way(k) || d < 90 || d > 270) return decide(3);
          // Ends the search at this node only; the outer loop still looks at the nodes after it.
          break;
        }
    }
    // i.
    if (saved && k->road_name_changes(*m)) return set_kind(kind_turn(3, 0x01));
    // j.
    return set_kind(kind_turn(0, 0));
  }
  return set_kind(kind_turn(0, 0));
}

}  // namespace zcore
