/*
 * Finds a chain of road elements between two positions and joins their polylines. walk_roads snaps
 * both positions to elements, searches breadth-first through neighbours, follows the recorded
 * steps back from the goal, then loads the geometry and turns each polyline into walking
 * direction. walk_leg packs the result as a route leg.
 */
#include "render/RoadWalkRoute.h"

#include <algorithm>
#include <deque>
#include <map>
#include <utility>

#include "common/containers/GVector.h"
#include "mapdata/roads/GRoadElement.h"
#include "mapdata/roads/GSegIdMap.h"
#include "mapdata/roads/GSegmentAttr.h"
#include "mapdata/roads/GStreetAttrReader.h"
#include "mapdata/roads/RoadElementLookups.h"

namespace zgeo_render {
namespace {

using zcore::ElementId;

// The index word is masked to its segment bits, so ids that differ only in the other bits count as
// one element.
uint64_t key(const ElementId& id) { return uint64_t{id.qnr} << 32 | (id.index_word & zcore::kSegmentMask); }

// A step of the walk: the element and the end it was entered by (0 its
// start, so it is walked forwards).
struct Step {
  ElementId id;
  uint8_t entered = 0;
};

// The elements linked at one end of an element, with the end each touches.
std::vector<Step> neighbours(zcore::GMapDataManager& manager, const ElementId& id, uint32_t end) {
  // A failed load or lookup gives an empty list, which the walk treats as a dead end and not as an
  // error.
  std::vector<Step> out;
  zcore::GStreetAttrReader attrs(&manager);
  zcore::GSegmentAttrPart part;
  if (attrs.load(id.qnr) != zcore::kOk || attrs.find(id, part) != zcore::kOk) return out;
  zcore::GSegIdMap map(&manager);
  zcore::GSegmentAttr links;
  // The links at end 1 are looked up in the QNode named by end_qnr, which may not be the element's
  // own; those at end 0 are in its own.
  if (map.load(end ? part.end_qnr : id.qnr, 69) != zcore::kOk || map.get_links(id, end, links, false) != zcore::kOk) {
    return out;
  }
  for (uint32_t i = 0; i < links.link_count; ++i) out.push_back({links.links[i].segment.segment(), links.links[i].end});
  return out;
}

}  // namespace

RoadWalk walk_roads(zcore::GMapDataManager& manager, const zcore::PackedGeoCoordinate& from,
                    const zcore::PackedGeoCoordinate& to, uint32_t max_steps) {
  RoadWalk walk;
  ElementId a, b;
  if (zcore::find_nearest_road_element(&manager, from, 0xFF, a, nullptr, nullptr) != zcore::kOk ||
      zcore::find_nearest_road_element(&manager, to, 0xFF, b, nullptr, nullptr) != zcore::kOk) {
    return walk;
  }
  a = a.segment(), b = b.segment();
  std::map<uint64_t, Step> came_from;  // element -> the step before it
  // Doubles as the visited set: an element is marked when queued, so it is queued once and keeps
  // the end it was first reached by.
  std::map<uint64_t, uint8_t> entered;
  std::deque<Step> queue{{a, 0}};
  entered[key(a)] = 0;
  bool found = key(a) == key(b);
  // steps counts elements taken from the queue, not the length of the route, so a wide search can
  // reach the limit while its routes are still short.
  for (uint32_t steps = 0; !queue.empty() && !found && steps < max_steps; ++steps) {
    const Step s = queue.front();
    queue.pop_front();
    // Leave by the end it was not entered by (the start element either way).
    for (uint32_t end : {1u - s.entered, static_cast<uint32_t>(s.entered)}) {
      // An element entered at one end is left only by the other, so the route does not turn back
      // at a junction. The start was not entered by a road and may be left by both ends.
      if (end == s.entered && key(s.id) != key(a)) continue;
      for (const Step& n : neighbours(manager, s.id, end)) {
        if (entered.count(key(n.id))) continue;
        entered[key(n.id)] = n.entered;
        came_from[key(n.id)] = s;
        queue.push_back(n);
        if (key(n.id) == key(b)) found = true;
      }
    }
  }
  if (!found) return walk;
  // Goes back from the goal to the start, which has no came_from entry because it was marked
  // before the search; that ends the loop. When both positions snap to one element, the list holds
  // just that element.
  for (ElementId at = b;;) {
    walk.elements.push_back(at);
    const auto before = came_from.find(key(at));
    if (before == came_from.end()) break;
    at = before->second.id;
  }
  std::reverse(walk.elements.begin(), walk.elements.end());
  zcore::GVector<ElementId> ids;
  for (const ElementId& id : walk.elements) ids.push_back(id);
  zcore::GVector<zcore::GRoadElement> records;
  if (zcore::load_road_elements(&manager, ids, records, true) != zcore::kOk) return {};
  for (size_t i = 0; i < walk.elements.size(); ++i) {
    const ElementId& id = walk.elements[i];
    const zcore::GRoadElement* r = nullptr;
    // Records are matched by key, so their order need not follow the walk. An element without a
    // record or points makes the whole result empty.
    for (const zcore::GRoadElement& e : records) {
      if (key(e.id) == key(id)) r = &e;
    }
    if (!r || !r->points()) return {};
    std::vector<zcore::PackedGeoCoordinate> pts(r->points()->begin(), r->points()->end());
    // The first element runs towards the second's junction; the others
    // from the end they were entered by.
    bool reversed = entered[key(id)] == 1;
    // The start is stored as entered by end 0 whichever way the walk left it, so its direction
    // comes from the links: if its end 0 touches the second element, its points are reversed to
    // finish there.
    if (i == 0 && walk.elements.size() > 1) {
      reversed = false;
      for (const Step& n : neighbours(manager, id, 0)) reversed = reversed || key(n.id) == key(walk.elements[1]);
    }
    if (reversed) std::reverse(pts.begin(), pts.end());
    // The last point so far is the junction, and the next polyline drops its first point, which
    // repeats it. With polylines of 4 and 3 points, the first junction is index 3, the total is 6
    // and the next junction is index 5.
    if (i > 0) walk.junctions.push_back(static_cast<uint32_t>(walk.points.size() - 1));
    walk.points.insert(walk.points.end(), pts.begin() + (i > 0 ? 1 : 0), pts.end());
  }
  return walk;
}

PlainLeg walk_leg(const RoadWalk& walk) { return PlainLeg{walk.elements, !walk.points.empty(), walk.points, {}}; }

}  // namespace zgeo_render
