// The chain of route nodes a leg builds from a found path, and the penalties
// after a turnoff.
#include <cmath>

#include "common/geometry/PolylineGeometry.h"
#include "routing/costs/RouterOptions.h"
#include "routing/nodes/GRouteNode.h"
#include "routing/nodes/NodeGeometry.h"
#include "routing/route/GRouteLeg.h"

namespace zcore {

namespace {

using namespace node_flag;

// The low two attribute bits: 1 is open along the stored point order, 2 against it, 3 both ways,
// and 0 makes the element unusable for a leg.
uint32_t direction_code(const GRoadElement& r) { return r.attributes & 3; }
bool unusable(const GRoadElement& r) { return r.point_count() < 2 || direction_code(r) == 0; }

// segment is the index of the vertex before the point, so the point lies between vertices segment
// and segment + 1.
struct Placed {
  PackedGeoCoordinate point;
  uint16_t segment = 0;
};

// A point moved onto a polyline; without a point, the given end.
Placed place(const PackedGeoCoordinate* point, const GVector<PackedGeoCoordinate>& p, bool at_last) {
  Placed out;
  uint32_t dist = 0;
  if (point && nearest_point_on_polyline(*point, p, out.point, out.segment, dist)) return out;
  out.point = at_last ? p[p.size() - 1] : p[0];
  out.segment = static_cast<uint16_t>(at_last ? last_segment(p) : 0);
  return out;
}

// Squared packed distance, for comparisons.
double sq(const PackedGeoCoordinate& a, const PackedGeoCoordinate& b) {
  // The unsigned subtraction and signed cast keep the difference small when the two values lie on
  // either side of the wrap.
  const double dx = static_cast<int32_t>(a.x - b.x), dy = static_cast<int32_t>(a.y - b.y);
  return dx * dx + dy * dy;
}

// Appends the vertices first .. last (inclusive) in that order, stepping
// down when first > last; nothing when the range is empty.
Status append_vertices(GVector<PackedGeoCoordinate>& out, const GVector<PackedGeoCoordinate>& p, int64_t first,
                       int64_t last, bool down) {
  // The counters are signed 64 bit so that a run down to vertex 0 can step to -1 and end; an
  // unsigned counter would wrap and never stop.
  if (down) {
    for (int64_t k = first; k >= last; --k)
      if (out.push_back(p[static_cast<uint32_t>(k)]) != 0) return kOutOfMemory;
  } else {
    for (int64_t k = first; k <= last; ++k)
      if (out.push_back(p[static_cast<uint32_t>(k)]) != 0) return kOutOfMemory;
  }
  return kOk;
}

}  // namespace

uint8_t GRouteLeg::node_speed(const GRoadElement& record, uint8_t list_ms) const {
  // Walking legs are timed at 1 m/s whatever the road: the table holds car
  // speeds, and 1 is the whole m/s nearest to a walking pace.
  if (m_options & router_option::kPedestrian) return 1;
  // 0 means the list gives no speed for this element, and the road class decides.
  if (list_ms) return list_ms;
  return table_speed(record.get_road_class());
}

Status GRouteLeg::build_nodes(const GVector<ElementId>& elements, const GVector<GRoadElement>& records,
                              const GVector<uint8_t>* directions, const GVector<uint8_t>* speeds) {
  // The old chain goes first, so every failure return below leaves the leg without nodes.
  free_nodes();
  if (elements.empty()) return 6;
  const uint32_t n = elements.size();
  // A direction list shorter than the elements is ignored as a whole. A speed list must also be
  // long enough and hold at least one value other than 0.
  const bool with_directions = directions && directions->size() >= n;
  bool with_speeds = false;
  if (speeds && speeds->size() >= n)
    for (uint8_t v : *speeds) with_speeds = with_speeds || v != 0;
  auto speed_ms = [&](uint32_t i) -> uint8_t {
    // From km/h to whole m/s, rounded down: 50 gives 13. Values up to 3 give 0, and node_speed
    // then falls back to the table.
    return with_speeds ? static_cast<uint8_t>((*speeds)[i] * 1000u / 3600u) : 0;
  };
  auto record = [&](uint32_t i) -> const GRoadElement* {
    const int32_t at = find_road_element(records, elements[i]);
    return at < 0 ? nullptr : &records[static_cast<uint32_t>(at)];
  };
  const bool pedestrian = (m_options & router_option::kPedestrian) != 0;
  const PackedGeoCoordinate* start = start_point();
  const PackedGeoCoordinate* target = target_point();
  Status s = kOk;

  // A single element is both first and last node, so it is cut at both ends by the start and
  // target points.
  if (n == 1) {
    const GRoadElement* r = record(0);
    if (!r || unusable(*r)) return 4;
    const GVector<PackedGeoCoordinate>& p = *r->points();
    const Placed a = place(start, p, false), b = place(target, p, true);
    bool reversed;
    // Without a given direction, a two-way element is travelled from start to target: reversed
    // when the start lies on a later segment, or on the same one but farther from that segment's
    // first vertex. A one-way element follows its direction code.
    if (with_directions)
      reversed = (*directions)[0] == 1;
    else if (direction_code(*r) == 3)
      reversed = a.segment > b.segment ||
                 (a.segment == b.segment && sq(p[a.segment], a.point) > sq(p[a.segment], b.point));
    else
      reversed = direction_code(*r) == 2;
    GRouteNode* node = new GRouteNode(this, r, kRouteNode | kFirst | kLast | (reversed ? kReversed : 0), 0);
    const double at_a = along_exact(p, a.segment, a.point), at_b = along_exact(p, b.segment, b.point);
    // On one segment the straight distance between the points is enough; otherwise it is the
    // difference of their positions along the element, whichever comes first.
    node->length = a.segment == b.segment ? whole_metres(metres_between(a.point, b.point))
                                          : whole_metres(std::fabs(at_a - at_b));
    node->speed = node_speed(*r, speed_ms(0));
    m_first = m_last = node;
    m_start_segment = a.segment;
    m_target_segment = b.segment;
    s = m_geometry.push_back(a.point) ? kOutOfMemory : kOk;
    // Only the vertices between the two points are added. With the start on segment 3 and the
    // target on segment 1, these are vertices 3 and 2; travelled the other way, 2 and 3.
    if (s == kOk && reversed && a.segment > b.segment) s = append_vertices(m_geometry, p, a.segment, b.segment + 1, true);
    if (s == kOk && !reversed && a.segment < b.segment) s = append_vertices(m_geometry, p, a.segment + 1, b.segment, false);
    if (s == kOk && m_geometry.push_back(b.point)) s = kOutOfMemory;
    if (s != kOk) {
      free_nodes();
      return s;
    }
    add_totals(*node);
    return kOk;
  }

  // The first two elements with records.
  uint32_t i0 = 0;
  while (i0 < n && !record(i0)) ++i0;
  uint32_t i1 = i0 + 1;
  while (i1 < n && !record(i1)) ++i1;
  // Several ids need at least two with records, because the direction of the first element is read
  // from how it meets the second.
  if (i1 >= n) return 4;
  const GRoadElement* r0 = record(i0);
  const GRoadElement* r1 = record(i1);
  if (unusable(*r0) || unusable(*r1)) return 4;
  bool rev0, rev1;
  if (with_directions) {
    rev0 = (*directions)[i0] == 1;
    rev1 = (*directions)[i1] == 1;
  } else {
    const GVector<PackedGeoCoordinate>& p = *r0->points();
    const GVector<PackedGeoCoordinate>& q = *r1->points();
    const PackedGeoCoordinate f0 = p[0], l0 = p[p.size() - 1], f1 = q[0], l1 = q[q.size() - 1];
    // The closest pair of ends is taken as the shared junction. If c is smallest, the first
    // element's last point meets the second's first point and both run forward. A tie for the
    // smallest value falls to the last case, where the two last points meet.
    const double a = sq(f0, f1), b = sq(f0, l1), c = sq(l0, f1), d = sq(l0, l1);
    if (a < b && a < c && a < d)
      rev0 = true, rev1 = false;
    else if (b < a && b < c && b < d)
      rev0 = true, rev1 = true;
    else if (c < a && c < b && c < d)
      rev0 = false, rev1 = false;
    else
      rev0 = false, rev1 = true;
  }

  // The first node: from the start point to the element's far end.
  {
    const GVector<PackedGeoCoordinate>& p = *r0->points();
    // Without a start point the leg begins at the end where travel enters: the last vertex when
    // reversed, else the first.
    const Placed a = place(start, p, rev0);
    m_start_segment = a.segment;
    m_first = m_last = new GRouteNode(this, r0, kRouteNode | kFirst | (rev0 ? kReversed : 0), static_cast<int32_t>(i0));
    const double total = span_exact(p, 0, p.size() - 1), at = along_exact(p, a.segment, a.point);
    // Reversed travel runs toward vertex 0, so the position along the element is what remains. On
    // a 100 m element entered at 30 m, about 30 m remain when reversed and 70 m otherwise.
    m_first->length = rev0 ? whole_metres(at) : metres_difference(total, at);
    m_first->speed = node_speed(*r0, speed_ms(i0));
    s = m_geometry.push_back(a.point) ? kOutOfMemory : kOk;
    if (s == kOk)
      s = rev0 ? append_vertices(m_geometry, p, a.segment, 0, true)
               : append_vertices(m_geometry, p, a.segment + 1, p.size() - 1, false);
  }

  // Further elements; ids without a record are passed over.
  for (uint32_t i = i1; s == kOk && i < n; ++i) {
    const GRoadElement* r = record(i);
    if (!r) {
      // A gap inside the list is skipped and its neighbours are linked directly, but the last id
      // needs a record because the target point is placed on it.
      if (i + 1 == n) s = 4;
      continue;
    }
    if (unusable(*r)) {
      s = 4;
      break;
    }
    const GVector<PackedGeoCoordinate>& p = *r->points();
    bool reversed;
    if (i == i1) {
      reversed = rev1;
    } else if (with_directions) {
      reversed = (*directions)[i] == 1;
    } else if (direction_code(*r) == 3 || pedestrian) {
      // The side nearer to where the previous element was left is the entry; an exact match with
      // an end settles it without measuring. Pedestrians come here for one-way roads too, so the
      // direction code does not bind them.
      const PackedGeoCoordinate left = m_last->far_end(), f = p[0], l = p[p.size() - 1];
      reversed = left == l ? true : left == f ? false : sq(left, l) < sq(left, f);
    } else {
      reversed = direction_code(*r) == 2;
    }
    GRouteNode* prev = m_last;
    // A node is completed only when a further one follows, since until then it might be the last,
    // which ends at the target point. The first node's length and points are already in place.
    if (prev != m_first) {
      // A middle node runs the whole element; its points after the shared
      // one join the geometry.
      const GVector<PackedGeoCoordinate>& pp = *prev->element->points();
      prev->length = span_m(pp, 0, pp.size() - 1);
      s = prev->reversed() ? append_vertices(m_geometry, pp, pp.size() - 2, 0, true)
                           : append_vertices(m_geometry, pp, 1, pp.size() - 1, false);
      if (s != kOk) break;
    }
    // The index counts positions in the id list, including ids without a record, so it can be used
    // to index that list later.
    GRouteNode* node = new GRouteNode(this, r, kRouteNode | (reversed ? kReversed : 0), static_cast<int32_t>(i));
    node->speed = node_speed(*r, speed_ms(i));
    if (prev->link_next(node) != kOk) {
      // The node is not yet owned by the chain, so free_nodes would not reach it.
      delete node;
      s = kOutOfMemory;
      break;
    }
    m_last = node;
  }

  // The last node: from where it enters its element to the target point.
  if (s == kOk && m_last != m_first) {
    GRouteNode* last = m_last;
    last->flags |= kLast;
    const GVector<PackedGeoCoordinate>& p = *last->element->points();
    // Without a target point the leg ends where travel would leave the element: the last vertex
    // when forward, the first when reversed.
    const Placed b = place(target, p, !last->reversed());
    m_target_segment = b.segment;
    const double total = span_exact(p, 0, p.size() - 1), at = along_exact(p, b.segment, b.point);
    last->length = last->reversed() ? metres_difference(total, at) : whole_metres(at);
    // The entry vertex is left out because the previous node already added it. The run stops at
    // the last vertex before the target point and is empty when the target lies on the first
    // segment travelled.
    s = last->reversed() ? append_vertices(m_geometry, p, p.size() - 2, b.segment + 1, true)
                         : append_vertices(m_geometry, p, 1, b.segment, false);
    if (s == kOk && m_geometry.push_back(b.point)) s = kOutOfMemory;
  } else if (s == kOk) {
    s = 4;  // one element with a record among several ids
  }
  if (s != kOk) {
    free_nodes();
    return s;
  }
  // Totals wait until the whole chain stands, because a middle node gets its length only when its
  // follower is reached.
  for (GRouteNode* node = m_first; node; node = node->next_node()) add_totals(*node);
  return kOk;
}

// Looks along the maneuver nodes from node on for the first junction with a branch leading away,
// then penalises the route's own elements behind that junction. With test_only it reports only
// whether there is such a junction.
void GRouteLeg::block_after_turnoff(GRouteNode* node, bool& found, uint32_t metres, bool test_only) {
  found = false;
  if (calculating() || !node) return;
  GRouteNode* at = nullptr;
  for (GRouteNode* n = node; n && n != m_last; n = n->next_maneuver_node()) {
    n->build_branches();
    for (uint32_t i = 0; i < n->branch_count() && !at; ++i)
      if (n->branch(i)->flags & node_flag::kLeadsAway) at = n;
    if (at) break;
  }
  if (!at) return;
  found = true;
  if (test_only) return;
  uint32_t summed = 0;
  // The length is checked before each element, so the one that crosses the limit is still
  // penalised. With 300 metres and elements of 200 m each, the first two are taken.
  for (GRouteNode* n = at->next_node(); n && summed < metres; n = n->next_node()) {
    if (n->element) add_penalty(n->element->id);
    summed += n->length;
  }
  mark_if_both();
}

}  // namespace zcore
