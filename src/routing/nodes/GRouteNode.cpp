/*
 * Implements the nodes of a leg's chain: geometry queries in travel order, names, signposts and
 * the other roads at each junction. A node works on its own element record and asks its leg for
 * the map manager, junction lookups, speed table and start data. Slots 0 and 1 of successors must
 * exist before branches are added, because branches are counted from slot 2, so link_next comes
 * before build_branches. Signposts and branches are fetched on first use, and flag bits record
 * empty or failed lookups so that later calls know whether to look again. The signpost lookup also
 * needs the node's kind to have been set.
 */
#include "routing/nodes/GRouteNode.h"

#include <cstring>

#include "common/geometry/GeoDistance.h"
#include "mapdata/countries/CountryAt.h"
#include "mapdata/exits/FindExitInfo.h"
#include "mapdata/exits/GExitInfo.h"
#include "mapdata/roads/GSegmentResolver.h"
#include "mapdata/roads/RoadClass.h"
#include "routing/nodes/Bearing.h"
#include "routing/nodes/NodeGeometry.h"
#include "routing/route/GRouteLeg.h"

namespace zcore {

namespace {

using namespace node_flag;

// The travel-order point k of a polyline (reversed: counted from its end).
PackedGeoCoordinate travel_point(const GVector<PackedGeoCoordinate>& p, bool reversed, uint32_t k) {
  return reversed ? p[p.size() - 1 - k] : p[k];
}

// The bearing of the segment (k, k + 1) in travel order from the start
// (from_end false) or from the end, with the 14 m scan when precise.
double segment_bearing(const GVector<PackedGeoCoordinate>& p, bool reversed, bool from_end, bool precise) {
  // A polyline without a segment has no direction; 0 is returned, which also reads as north.
  if (p.size() < 2) return 0;
  const uint32_t segments = p.size() - 1;
  double best = 0;
  uint32_t longest = 0;
  for (uint32_t i = 0; i < segments; ++i) {
    const uint32_t k = from_end ? segments - 1 - i : i;
    const PackedGeoCoordinate a = travel_point(p, reversed, k), b = travel_point(p, reversed, k + 1);
    const uint32_t m = distance_m(a, b);
    // Without precise the first segment scanned decides at once. With it, short pieces, whose
    // bearing is unreliable, are passed over until one of 14 m is met; if none is, the longest
    // seen so far wins.
    if (!precise || m >= 14) return bearing(a, b);
    if (i == 0 || m > longest) longest = m, best = bearing(a, b);
  }
  return best;
}

// The text of a name, null when absent.
const GString* name_of(const GRoadElement* e, bool route) {
  if (!e) return nullptr;
  return route ? e->route_name() : e->road_name();
}

bool same_units(const char16_t* a, uint32_t na, const char16_t* b, uint32_t nb, uint32_t n) {
  // The first n units of both, where a unit past a text's end matches only
  // the end of the other.
  for (uint32_t i = 0; i < n; ++i) {
    const bool ea = i >= na, eb = i >= nb;
    // Both texts ending together is a match, one ending earlier is not.
    if (ea || eb) return ea && eb;
    if (a[i] != b[i]) return false;
  }
  return true;
}

int32_t slash_at(const GString& s) {
  const char16_t* d = s.data();
  for (uint32_t i = 0; i < s.length(); ++i)
    if (d[i] == u'/') return static_cast<int32_t>(i);
  return -1;
}

bool same_text(const GString& a, const GString& b) {
  // The length test keeps memcmp away from the data pointer of an empty text. Units are two bytes
  // wide.
  return a.length() == b.length() && (a.length() == 0 || std::memcmp(a.data(), b.data(), a.length() * 2) == 0);
}

// The first point after (toward the inside of) an end of a polyline that
// differs from that end; false when there is none.
bool inner_neighbour(const GVector<PackedGeoCoordinate>& p, bool at_last, PackedGeoCoordinate& out) {
  const uint32_t n = p.size();
  if (n < 2) return false;
  const PackedGeoCoordinate end = at_last ? p[n - 1] : p[0];
  for (uint32_t i = 1; i < n; ++i) {
    const PackedGeoCoordinate q = at_last ? p[n - 1 - i] : p[i];
    // Repeated points at the end are stepped over, since they would give no direction away from
    // it.
    if (!(q == end)) {
      out = q;
      return true;
    }
  }
  return false;
}

}  // namespace

// The node holds its own record object, so the caller's may go away; a null element is allowed and
// gives speed 0.
GRouteNode::GRouteNode(GRouteLeg* owner, const GRoadElement* e, uint32_t flag_word, int32_t index)
    : leg(owner), element(e ? new GRoadElement(*e) : nullptr), flags(flag_word), speed(e ? e->average_speed : 0),
      element_index(index) {}

GRouteNode::~GRouteNode() {
  // Slots 0 and 1 are not freed here: both may point to the same node, and slot 1 never owns its
  // target.
  for (uint32_t i = 2; i < successors.size(); ++i) delete successors[i];
  GRouteNode* n = next_node();
  successors.clear();
  // One node at a time, so a chain of any length frees without recursion.
  while (n) {
    GRouteNode* after = n->next_node();
    // Cut from its follower first, so that the destructor of n finds no chain to free.
    n->unlink_next();
    delete n;
    n = after;
  }
  delete element;
  delete signpost;
}

Status GRouteNode::link_next(GRouteNode* next) {
  if (successors.empty()) {
    // Both link slots are made together, so that branches appended later start at slot 2.
    if (successors.resize(2, nullptr) != 0) return kOutOfMemory;
  }
  successors[0] = next;
  successors[1] = next;
  return kOk;
}

void GRouteNode::unlink_next() {
  // The slots are cleared but kept, so the branch nodes do not shift.
  if (successors.size() > 0) successors[0] = nullptr;
  if (successors.size() > 1) successors[1] = nullptr;
}

uint32_t GRouteNode::get_speed() const {
  if (!element) return 0;
  if (speed) return speed;
  if (element->average_speed) return element->average_speed;
  return leg ? leg->table_speed(road_class_from_type(element->id.package())) : 0;
}

uint32_t GRouteNode::get_travel_time() const {
  const uint32_t s = get_speed();
  // Whole division rounds down: 250 m at 13 m/s take 19 seconds.
  return s && length ? length / s : 0;
}

PackedGeoCoordinate GRouteNode::far_end() const {
  if (!element || element->point_count() == 0) return {};
  const GVector<PackedGeoCoordinate>& p = *element->points();
  return reversed() ? p[0] : p[p.size() - 1];
}

PackedGeoCoordinate GRouteNode::near_end() const {
  if (!element || element->point_count() == 0) return {};
  const GVector<PackedGeoCoordinate>& p = *element->points();
  return reversed() ? p[p.size() - 1] : p[0];
}

uint32_t GRouteNode::offset_along(const PackedGeoCoordinate& position, uint32_t segment) const {
  if (!element || element->point_count() < 2) return 0;
  const GVector<PackedGeoCoordinate>& p = *element->points();
  const double total = span_exact(p, 0, p.size() - 1);
  // Positions along the element are measured from its first vertex, so reversed travel counts from
  // the total.
  auto travelled = [&](uint32_t seg, const PackedGeoCoordinate& at) {
    const double a = along_exact(p, seg, at);
    return reversed() ? total - a : a;
  };
  double entry = 0;
  // Only the first node is entered midway, at the leg's first geometry point. On a 100 m element
  // travelled in reverse and entered at 70 m, 30 m count as already passed, so a position at 20 m
  // lies 80 - 30 = 50 m from the entry.
  if ((flags & kFirst) && leg && !leg->geometry().empty()) entry = travelled(leg->start_segment(), leg->geometry()[0]);
  return metres_difference(travelled(segment, position), entry);
}

bool GRouteNode::covers(const ElementId& element_id, const PackedGeoCoordinate& position, uint32_t segment) const {
  if (!element || !same_segment(element->id, element_id)) return false;
  if (!(flags & kLast)) return true;
  // The last node's length ends at the target point, so the rest of its element is not part of the
  // route.
  return offset_along(position, segment) <= length;
}

double GRouteNode::start_bearing(bool precise) const {
  return element && element->points() ? segment_bearing(*element->points(), reversed(), false, precise) : 0;
}

double GRouteNode::end_bearing(bool precise) const {
  return element && element->points() ? segment_bearing(*element->points(), reversed(), true, precise) : 0;
}

double GRouteNode::turn_angle(const GRouteNode& next, bool precise) const {
  double a = next.start_bearing(precise) - end_bearing(precise);
  // Both bearings lie in [0, 2 pi), so one addition is enough: from 350 to 20 degrees gives -330,
  // then 30, a turn to the right.
  if (a < 0) a += kRouteTwoPi;
  return a;
}

uint32_t GRouteNode::set_kind(uint32_t kind_and_turn) {
  // Only the kind and turn bits are taken from the argument. Other bits in it are ignored, and the
  // node's direction, position and branch bits survive.
  flags = (flags & ~(kTurnByte | kKindMask)) | (kind_and_turn & (kTurnByte | kKindMask)) | kClassified;
  const uint32_t k = (kind_and_turn & kKindMask) >> 16;
  if (k > 1) flags |= kManeuver;
  return k == 0 ? 0 : 1;
}

const GString* GRouteNode::loaded_road_name() {
  // Loading needs a leg with a manager; without one the answer is whatever the record already
  // holds.
  if (element && !element->has_road_name() && leg && leg->manager()) element->load_road_name(leg->manager(), true);
  return name_of(element, false);
}

const GString* GRouteNode::loaded_route_name() {
  // The attribute bit marks roads known to have no route name, which saves the lookup.
  if (element && !element->has_route_name() && !(element->attributes & kRoadNoRouteName) && leg && leg->manager())
    element->load_names(leg->manager(), true);
  return name_of(element, true);
}

bool GRouteNode::road_name_changes(GRouteNode& other) {
  const GString* a = loaded_road_name();
  const GString* b = other.loaded_road_name();
  // Two missing names count as equal, one missing name as a change.
  if (!a || !b) return a != b;
  return !same_text(*a, *b);
}

bool GRouteNode::route_name_changes(GRouteNode& other) {
  const GString* a = loaded_route_name();
  const GString* b = other.loaded_route_name();
  if (!a || !b) return a != b;
  // With a slash in either text only the part before the later slash is compared. "A 1/E 5" and "A
  // 1" agree over 3 units, so there is no change; "A 1/E 5" and "A 12/E 5" are compared over 4
  // units and differ at the fourth.
  const int32_t sa = slash_at(*a), sb = slash_at(*b);
  uint32_t n;
  if (sa >= 0)
    n = static_cast<uint32_t>(sa > sb ? sa : sb);
  else if (sb >= 0)
    n = static_cast<uint32_t>(sb);
  else
    return !same_text(*a, *b);
  return !same_units(a->data(), a->length(), b->data(), b->length(), n);
}

const GRoadElement* GRouteNode::next_named_element() const {
  const uint32_t k = kind();
  // After these two kinds, an ordinary road met on the way is passed over as well, and the search
  // goes on to the next maneuver node.
  const bool highway_only = k == maneuver_kind::kEnterHighway || k == maneuver_kind::kChangeHighway;
  for (const GRouteNode* n = next_maneuver_node(); n; n = n->next_maneuver_node()) {
    if (!n->element || (n->element->attributes & kRoadConnector)) continue;
    if (highway_only && !n->element->is_base_road_class()) continue;
    return n->element;
  }
  return element;
}

GExitInfo* GRouteNode::get_signpost(bool search_following, bool force) {
  (void)force;  // no rule sets a skip mark yet, so there is nothing to override
  // kNoSignpost remembers a search without result, so it is not repeated. The kind test leaves out
  // unclassified nodes, plain following and the destination.
  if (!signpost && !(flags & kNoSignpost) && kind() > maneuver_kind::kEnd && leg && leg->manager()) {
    const GVector<ElementId>& list = leg->elements();
    if (element_index >= 0 && static_cast<uint32_t>(element_index) < list.size()) {
      const uint32_t at = static_cast<uint32_t>(element_index);
      // The lookup sees a window of at most 20 ids, starting up to 10 before this node. In a long
      // list, position 25 gives ids 15 to 34 with this node at index 10.
      const uint32_t begin = at > 10 ? at - 10 : 0;
      const uint32_t count = list.size() - begin < 20 ? list.size() - begin : 20;
      uint32_t steps = 0;
      const GRouteNode* target = next_maneuver_node();
      // Counts the nodes to the next maneuver node to find the id where the exit should lead.
      // Without such a node the end of the list is used, and a goal beyond the window is pulled
      // back to its last id.
      const GRouteNode* n = this;
      while (n && n != target) n = n->next_node(), ++steps;
      uint32_t to = at + steps;
      if (!target || !n || to >= list.size()) to = list.size() - 1;
      const uint32_t to_in_window = to - begin < count ? to - begin : count - 1;
      signpost = find_exit_info(leg->manager(), list.data() + begin, count, at - begin, to_in_window);
    }
    if (!signpost) flags |= kNoSignpost;
  }
  if (signpost || !search_following) return signpost;
  const GRouteNode* end = next_maneuver_node();
  for (GRouteNode* n = next_node(); n && n != end; n = n->next_node())
    if (GExitInfo* s = n->get_signpost(false, force)) return s;
  return nullptr;
}

bool GRouteNode::get_signpost_directions(GVector<GString>& out) {
  const GExitInfo* own = get_signpost(true, false);
  if (!own) return false;
  const GExitInfo* later = nullptr;
  // Walks the run of connectors after the maneuver and keeps the last signpost found. Directions
  // it shares with the first one hold through the whole ramp, while the others may branch off on
  // the way.
  for (GRouteNode* n = next_maneuver_node(); n && n->element && (n->element->attributes & kRoadConnector);
       n = n->next_node())
    if (const GExitInfo* s = n->get_signpost(false, false)) later = s;
  const uint32_t before = out.size();
  if (later) {
    uint32_t i = 0;
    while (const GString* text = own->next_direction(i)) {
      uint32_t j = 0;
      bool shared = false;
      while (const GString* other = later->next_direction(j))
        if (same_text(*text, *other)) shared = true;
      if (shared) out.push_back(*text);
    }
  }
  // No later signpost or no common text: all directions of the first signpost are used.
  if (out.size() == before) {
    uint32_t i = 0;
    while (const GString* text = own->next_direction(i)) out.push_back(*text);
  }
  return out.size() > before;
}

// The junction at this node's own far end is tested before any length is added. The caller's
// accumulated is continued, not reset: from 0 with max_m 500 and following lengths of 300 and 300,
// two junctions are tested before the sum of 600 ends the search.
GRouteNode* GRouteNode::find_turnoff_ahead(uint32_t max_m, uint32_t& accumulated) {
  const GRouteNode* last = leg ? leg->last_node() : nullptr;
  for (GRouteNode* n = this; n->next_node() && n->next_node() != last; n = n->next_node()) {
    n->build_branches();
    for (uint32_t i = 0; i < n->branch_count(); ++i)
      if (n->branch(i)->flags & kLeadsAway) return n->next_node();
    accumulated += n->next_node()->length;
    if (accumulated > max_m) return nullptr;
  }
  return nullptr;
}

bool GRouteNode::is_left_hand_traffic() const {
  if (!leg) return false;
  const PackedGeoCoordinate* target = leg->target_point();
  // The last element may run on past the destination, so its far end could lie elsewhere; the
  // target point is used when there is one.
  const PackedGeoCoordinate at = (flags & kLast) && target ? *target : far_end();
  return isLeftHandTraffic(at, leg->manager());
}

Status GRouteNode::build_branches() {
  // Nothing to do when the junction is known to have no other roads, when branches are already
  // there, or when no next node tells which road the route takes.
  if ((flags & kNoOtherRoads) || !next_node() || branch_count() > 0 || !element || !leg) return kOk;
  GVector<GRoadElement> found;
  leg->count_junction_lookup();
  // The second argument picks the end where the route leaves: 0 for the first point, 1 for the
  // last.
  const Status s = leg->resolver().get_junction_segments(element->id, reversed() ? 0 : 1, found);
  const GVector<GRoadElement>* candidates = &found;
  if (s != kOk) {
    // When the lookup fails, an entry kept by the leg can stand in for it. An entry without
    // records means there are no other roads here, and the junction is not looked up again.
    const JunctionCacheEntry* cached = leg->find_junction_entry(element->id);
    if (!cached) {
      flags |= kJunctionMissing;
      return s;
    }
    flags &= ~kJunctionMissing;
    if (!cached->records) {
      flags |= kNoOtherRoads;
      return kOk;
    }
    candidates = cached->records;
  }
  flags &= ~kJunctionMissing;
  return add_branches(*candidates, 0);
}

Status GRouteNode::add_branches(const GVector<GRoadElement>& candidates, uint32_t first) {
  const GRouteNode* next = next_node();
  const PackedGeoCoordinate j = far_end();
  PackedGeoCoordinate own_before{}, next_second{};
  // The route's nearest distinct points on both sides of the junction, used below to recognise
  // candidates that lie on the route itself.
  const bool has_before = element->points() && inner_neighbour(*element->points(), !reversed(), own_before);
  const bool has_next = next->element && next->element->points() &&
                        inner_neighbour(*next->element->points(), next->reversed(), next_second);
  uint32_t added = 0;
  for (uint32_t i = first; i < candidates.size(); ++i) {
    const GRoadElement& c = candidates[i];
    const uint32_t code = c.attributes & 3;
    if (code == 0 || same_segment(c.id, element->id) || (next->element && same_segment(c.id, next->element->id)))
      continue;
    if (c.point_count() < 2) continue;
    const GVector<PackedGeoCoordinate>& p = *c.points();
    const PackedGeoCoordinate a = p[0], b = p[p.size() - 1];
    // toward means the candidate's last point is at the junction. If neither end matches exactly,
    // the nearer one counts.
    const bool toward = b == j ? true : a == j ? false : distance_m(b, j) < distance_m(a, j);
    PackedGeoCoordinate adjacent;
    if (!inner_neighbour(p, toward, adjacent)) continue;
    // A candidate whose first step from the junction ends on the route's own neighbouring point
    // runs along the route, so it is no separate road even though its id differs.
    if ((has_before && adjacent == own_before) || (has_next && adjacent == next_second)) continue;
    // Two-way roads lead both in and away. A road open only along its points leads in when its
    // last point is at the junction and away when its first is; code 2 turns this round.
    uint32_t bits = 0xF00;
    if (code == 1) bits = toward ? kLeadsIn : kLeadsAway;
    if (code == 2) bits = toward ? kLeadsAway : kLeadsIn;
    // Reversed when its last point touches the junction, so a branch is always travelled outward
    // and its start bearing points away from the junction. Index -1 says it has no place in the
    // leg's id list.
    GRouteNode* branch = new GRouteNode(leg, &c, bits | (toward ? kReversed : 0), -1);
    if (successors.push_back(branch) != 0) {
      delete branch;
      return kOutOfMemory;
    }
    // The node gathers the bits of all its branches, so its own flags tell whether any road leads
    // in or away.
    flags |= bits;
    ++added;
  }
  // An empty result is remembered too, which spares later calls the lookup.
  if (!added) flags |= kNoOtherRoads;
  return kOk;
}

void GRouteNode::drop_branches() {
  if (flags & (kJunctionMissing | kNoOtherRoads)) return;
  for (uint32_t i = 2; i < successors.size(); ++i) delete successors[i];
  // The two link slots stay. The direction bits gathered from the branches stay as well, and a
  // later build_branches can build the branches again.
  if (successors.size() > 2) successors.resize(2);
}

}  // namespace zcore
