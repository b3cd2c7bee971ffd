// Maneuver classification of a route node: the order of the rules, and the
// highway, fork and roundabout rules.
#include "routing/nodes/RuleHelpers.h"

namespace zcore {

namespace {

using namespace node_flag;
using namespace rules;

// KEEPRIGHT when the branch lies left of the route's turn into m, else
// KEEPLEFT (non-precise angles).
uint8_t keep_against(const GRouteNode& n, const GRouteNode& branch, const GRouteNode& m) {
  // Equal angles count as the branch lying left and give 0x12.
  return shifted(angle_deg(n, branch, false)) <= shifted(angle_deg(n, m, false)) ? 0x12 : 0x18;
}

// The connector node whose next node is no connector, walking from n
// (a connector); sums the connector lengths after n into metres.
GRouteNode* last_connector(GRouteNode* n, uint32_t& metres) {
  // The length of n itself is not added; a caller that wants the whole run starts metres with it,
  // as the ramp case of rule_highway() does.
  while (n->next_node() && connector(n->next_node())) {
    n = n->next_node();
    metres += n->length;
  }
  return n;
}

bool has_text(const GString* s) { return s && s->length() > 0; }

}  // namespace

// Tries the special cases first, then the rules from the most specific to the general junction
// rule, stopping at the first that decides. The result is kept in the flags, so a second call is
// cheap unless the junction was missing, in which case everything is worked out anew.
uint32_t GRouteNode::classify() {
  if ((flags & kClassified) && !(flags & kJunctionMissing)) return flags & 0x3000;
  // A node classified again starts over: its earlier kind may have been a
  // maneuver, its turn an end of the street.
  flags = (flags & ~(kManeuver | kKindMask | kTurnByte | 0x4000u)) | kClassified;
  // Without this reset rule_junction() would only repeat its earlier answer.
  rules_guard = 0;
  if (flags & kLast) {
    set_kind(kind_turn(maneuver_kind::kEnd, 0));
    return flags & 0x3000;
  }
  if (attrs(this) & kFerry) {
    set_kind(kind_turn(maneuver_kind::kFollow, 0));
    return flags & 0x3000;
  }
  if (attrs(next_node()) & kFerry) {
    set_kind(kind_turn(maneuver_kind::kFerry, 0));
    return flags & 0x3000;
  }
  flags &= ~kJunctionMissing;
  const bool failed = build_branches() != kOk;
  if (!rule_fork_keep() && !rule_roundabout() && !rule_uturn()) {
    GRouteNode* m = next_maneuver_node();
    // Without branches there is nothing to compare the route with, so only a change of road or
    // route name makes a maneuver, and its turn comes from the angle alone.
    if (failed) {
      if (!m || (!road_name_changes(*m) && !route_name_changes(*m)))
        set_kind(kind_turn(maneuver_kind::kFollow, 0));
      else
        set_kind(kind_turn(maneuver_kind::kJunction, turn_class(turn_angle(*m, true))));
    } else if (!rule_junction() || kind() == maneuver_kind::kNone) {
      set_kind(kind_turn(maneuver_kind::kFollow, 0));
    }
  }
  // Read after the rules have run, since they may have moved the maneuver node further on; the
  // branches of all nodes up to it are no longer needed.
  const GRouteNode* end = next_maneuver_node();
  for (GRouteNode* n = this; n && n != end; n = n->next_node()) n->drop_branches();
  return flags & 0x3000;
}

// Splits the cases by what this node and the maneuver node are: connector, highway or neither.
// Returning set_kind(0) leaves the decision to the later rules, whereas kFollow is an answer that
// rule_fork_keep() may still replace.
uint32_t GRouteNode::rule_highway() {
  using namespace maneuver_kind;
  GRouteNode* m = next_maneuver_node();
  if (!m || !element) return set_kind(0);
  const bool missing = (flags & kJunctionMissing) != 0;
  if (connector(this)) {
    if (highway(m)) return set_kind(kind_turn(kEnterHighway, turn_with_branches(10)));
    if (!connector(m)) return set_kind(0);
    if (flags & kLeadsAway) {
      const uint8_t t = turn_with_branches(road_class(this));
      if (t != 0 && t != 0x01) return set_kind(kind_turn(kJunction, t));
    }
    return set_kind(kind_turn(kFollow, 0));
  }
  if (!highway(this)) {
    if (!connector(m)) {
      if (!highway(m)) return set_kind(0);
      if (missing) return set_kind(kind_turn(kEnterHighway, 0));
      // The junction rule is used only for its turn byte here; its kind is replaced by the highway
      // entry.
      if (rule_junction()) return set_kind(kind_turn(kEnterHighway, flags & kTurnByte));
      return set_kind(kind_turn(kFollow, 0));
    }
    uint32_t metres = 0;
    GRouteNode* x = next_node() && connector(next_node()) ? last_connector(next_node(), metres) : nullptr;
    if (!x || !highway(x->next_node())) return set_kind(0);
    // The entry is announced at this node, so the last connector before the highway must not
    // announce it again.
    x->set_kind(kind_turn(kFollow, 0));
    return set_kind(kind_turn(kEnterHighway, turn_with_branches(10)));
  }
  if (!connector(m) && !highway(m)) {
    // Leaving the highway without a ramp.
    if (missing) return set_kind(kind_turn(kLeaveHighway, 0));
    if (rule_uturn()) return 1;
    if (!rule_junction() || kind() == kFollow) return set_kind(kind_turn(kFollow, 0));
    const uint32_t t = flags & kTurnByte;
    return set_kind(t != 0x01 ? kind_turn(kJunction, t) : kind_turn(kFollow, 0));
  }
  if (highway(m)) {
    uint8_t keep = 0;
    bool name_test = true;
    if (!missing) {
      GRouteNode* away = first_branch_away(*this);
      if (!away) return set_kind(kind_turn(kFollow, 0));
      keep = keep_against(*this, *away, *m);
      // A connector branching off turns the name test off, so passing an exit is not reported as a
      // change of highway.
      name_test = !connector(away);
    }
    if (name_test && has_text(loaded_route_name())) {
      // Highway nodes without a route name are passed over, so a gap in the naming does not count
      // as a change.
      GRouteNode* named = m;
      while (named && highway(named) && !has_text(named->loaded_route_name())) named = named->next_node();
      if (named && highway(named) && route_name_changes(*named)) return set_kind(kind_turn(kChangeHighway, keep));
    }
    if (!(turn_class(turn_angle(*m, false)) & turn_byte::kQuite) && !road_name_changes(*m))
      return set_kind(kind_turn(kFollow, 0));
    return set_kind(0);
  }
  // A ramp leaves the highway.
  uint8_t keep = 0x01;
  if (missing) {
    keep = 0;
  } else if (GRouteNode* away = first_branch_away(*this)) {
    keep = keep_against(*this, *away, *m);
  }
  const bool plain = keep == 0 || keep == 0x01;
  // Starts with the ramp's own length because last_connector() adds only the nodes after it.
  uint32_t metres = m->length;
  GRouteNode* x = last_connector(m, metres);
  GRouteNode* onto = x->next_node();
  if (!highway(onto)) return set_kind(plain ? kind_turn(kFollow, 0) : kind_turn(kLeaveHighway, keep));
  x->set_kind(kind_turn(kFollow, 0));
  if (!route_name_changes(*onto)) {
    if (flags & kLeadsAway) return set_kind(kind_turn(kContinueHighway, keep));
    return set_kind(plain ? kind_turn(kFollow, 0) : kind_turn(kLeaveHighway, keep));
  }
  // Connectors longer than 200 in total become two maneuvers, leaving here and entering at the
  // last connector; up to 200 they are one change of highway. Lengths of 150 and 60 make 210 and
  // are split, 150 and 40 are not.
  if (metres > 200) {
    x->set_kind(kind_turn(kEnterHighway, 0));
    return set_kind(kind_turn(kLeaveHighway, keep));
  }
  return set_kind(kind_turn(kChangeHighway, keep));
}

// A highway decision other than kFollow stands. Where the highway rule found nothing or only
// kFollow, a marked fork that the route takes within 45 degrees of straight may still become a
// keep maneuver.
uint32_t GRouteNode::rule_fork_keep() {
  const uint32_t decided = rule_highway();
  if (decided && kind() != maneuver_kind::kFollow) return 1;
  if (!format_rules(this) || !(attrs(this) & kFork) || !next_node()) return decided;
  if (!near_straight(angle_deg(*this, *next_node(), false), 45)) return decided;
  if (const uint8_t keep = fork_keep_at(*this, 45)) return set_kind(kind_turn(maneuver_kind::kJunction, keep));
  return decided;
}

// Walks the circle until the route leaves it, starting at this node or the next, and stores the
// number of the exit where other kinds store the turn byte. Exits passed before that raise the
// number from 1, so two of them give 3. A route that ends inside the circle is simply followed.
uint32_t GRouteNode::rule_roundabout() {
  GRouteNode* r = roundabout(this) ? this : next_node();
  if (!r || !roundabout(r)) return 0;
  uint32_t exit = 1;
  bool counting = true;
  for (GRouteNode* n = r;; n = n->next_node()) {
    GRouteNode* next = n->next_node();
    if (!next) return set_kind(kind_turn(maneuver_kind::kFollow, 0));
    if (!roundabout(next)) {
      // The maneuver covers the whole circle, so its target becomes the first node outside.
      successors[1] = next;
      return set_kind(kind_turn(maneuver_kind::kRoundabout, exit));
    }
    if (!counting) continue;
    // One junction that cannot be built makes the number unreliable. It is set to 0 and counting
    // stops, but the walk goes on to find where the route leaves.
    if (n->build_branches() != kOk) {
      counting = false;
      exit = 0;
      continue;
    }
    // A road leaving here counts unless a road leading in lies on the
    // other side of the route.
    for (uint32_t i = 0; i < n->branch_count(); ++i) {
      GRouteNode& away = *n->branch(i);
      if (!(away.flags & kLeadsAway)) continue;
      const bool right = angle_deg(*n, away, true) < 180;
      bool partner = false;
      for (uint32_t j = 0; j < n->branch_count() && !partner; ++j) {
        GRouteNode& in = *n->branch(j);
        partner = (in.flags & kLeadsIn) && (angle_deg(*n, in, true) < 180) != right;
      }
      if (!partner) {
        ++exit;
        // One node adds at most one exit, however many roads leave there.
        break;
      }
    }
  }
}

}  // namespace zcore
