/*
 * Turns map data into road records in three ways. One measures polylines against a query point and
 * decides after each ring of tiles whether the nearest-road search may stop. One works out a box
 * around a position and gathers the road ids of its tiles through a per-tile callback. The last
 * turns such ids into records, reusing those the caller already holds and reading polylines and
 * attributes for the rest. The callbacks get their state through a void pointer, and a call
 * without a manager marks the end of a ring.
 */
#include "mapdata/roads/RoadElementLookups.h"

#include <algorithm>
#include <cmath>

#include "common/coding/GBitReader.h"
#include "common/geometry/GeoDistance.h"
#include "common/geometry/GeoMath.h"
#include "mapdata/areas/GGeoArea_bbox.h"
#include "mapdata/store/GMapDataManager.h"
#include "mapdata/store/GPackageRef.h"
#include "mapdata/roads/GSegmentAttr.h"
#include "mapdata/decoders/GSegmentIdReader.h"
#include "mapdata/roads/GStreetAttrReader.h"
#include "mapdata/decoders/MapBitCodes.h"

namespace zcore {

namespace {

int32_t sx(const PackedGeoCoordinate& p) { return static_cast<int32_t>(p.x); }
int32_t sy(const PackedGeoCoordinate& p) { return static_cast<int32_t>(p.y); }

// Segment lengths in map units, at most one turn per axis: kept in 64 bits
// so that a long polyline's sum does not wrap.
uint64_t segment_length(const PackedGeoCoordinate& a, const PackedGeoCoordinate& b) {
  return hypot_scaled(coordinate_delta(b.x, a.x), coordinate_delta(b.y, a.y));
}

// The ring walks of the road look-ups end their walk with this result.
constexpr uint32_t kRoadClassCount = 9;  // classes 0 to 8; 9 (ferries) is never searched

}  // namespace

// best is both input and output: it carries the nearest distance found so far, so one value can be
// passed through many polylines. When nothing is strictly nearer, best, position and side stay
// untouched.
bool nearest_on_relative_polyline(const PackedGeoCoordinate* points, uint32_t n, uint32_t& best, uint32_t* position,
                                  uint32_t* side) {
  if (n == 0 || !points) return false;
  if (n == 1) {
    const uint32_t d = hypot_scaled(sx(points[0]), sy(points[0]));
    if (d >= best) return false;
    best = d;
    if (position) *position = 0;
    if (side) *side = 0;
    return true;
  }
  // The length is summed first because the walk below starts at the last point, while position
  // counts from the first and needs the total to convert.
  uint64_t total = 0;
  for (uint32_t i = 1; i < n; ++i) total += segment_length(points[i - 1], points[i]);

  bool improved = false;
  double walked = 0;  // from the last point
  double best_walked = 0;
  uint32_t best_side = 0;
  for (uint32_t i = n - 1; i > 0; --i) {
    const PackedGeoCoordinate& a = points[i];
    const PackedGeoCoordinate& b = points[i - 1];
    const int32_t ax = sx(a), ay = sy(a);
    const int64_t dx = static_cast<int64_t>(sx(b)) - ax;
    const int64_t dy = static_cast<int64_t>(sy(b)) - ay;
    const uint64_t length = segment_length(a, b);
    uint32_t d;
    double along;
    uint32_t s;
    // A segment without length would divide by zero in the projection below.
    if (dx == 0 && dy == 0) {
      d = hypot_scaled(ax, ay);
      along = 0;
      s = 1;
    } else {
      const float fdx = static_cast<float>(dx), fdy = static_cast<float>(dy);
      // The query point is the origin, so t is its projection on the line from a to b as a
      // fraction of the segment. With a = (-10, 5) and b = (30, 5), t = 400 / 1600 = 0.25 and the
      // nearest point is (0, 5), a quarter of the way along. Outside 0 to 1 the nearer end point
      // is taken.
      const float t = (-static_cast<float>(ax) * fdx - static_cast<float>(ay) * fdy) / (fdx * fdx + fdy * fdy);
      int64_t px, py;
      if (t <= 0) {
        px = ax, py = ay, along = 0;
      } else if (t >= 1) {
        px = sx(b), py = sy(b), along = static_cast<double>(length);
      } else {
        px = ax + static_cast<int64_t>(t * fdx);
        py = ay + static_cast<int64_t>(t * fdy);
        along = t * static_cast<double>(length);
      }
      // Float rounding can carry the interpolated point past the 32-bit range, where a plain cast
      // would wrap to the far side.
      d = hypot_scaled(static_cast<int32_t>(std::clamp<int64_t>(px, INT32_MIN, INT32_MAX)),
                       static_cast<int32_t>(std::clamp<int64_t>(py, INT32_MIN, INT32_MAX)));
      s = dx * ay > static_cast<int64_t>(ax) * dy ? 1 : 0;
    }
    // On equal distances the segment met first stays, which is the one closer to the last point.
    if (d < best) {
      best = d;
      best_walked = walked + along;
      best_side = s;
      improved = true;
    }
    walked += static_cast<double>(length);
  }
  if (!improved) return false;
  if (position) {
    // A polyline of length 0 lies wholly at its first point.
    if (total == 0) {
      *position = 0;
    } else {
      // Converts the distance walked from the end into a position from the start. The last point
      // gives 4095; a quarter of the length before it gives 4095 - 1024 = 3071. The first point
      // gives -1, which the next line raises to 0.
      const double p = 4095.0 - best_walked / static_cast<double>(total) * kPositionAlongScale;
      *position = p <= 0 ? 0 : static_cast<uint32_t>(p);
    }
  }
  if (side) *side = best_side;
  return true;
}

// The null branch returns early, so lanes keep their old values as well as the speeds.
void apply_street_attributes(GRoadElement& e, const GSegmentAttrPart* attr) {
  if (!attr) {
    e.attributes = (e.attributes & kRoadKeptBits) | 3;
    return;
  }
  // The flags replace bits 8 to 23; bit 7 is kept.
  const uint32_t word = (e.attributes & kRoadKeptBits) | (attr->direction & 0xF);
  e.attributes = (word & 0xFFu) | static_cast<uint32_t>(attr->flags) << 8;
  e.set_speed_limit_kmh(attr->speed_limit);
  e.set_average_speed_kmh(attr->average_speed);
  e.lanes = attr->lane_count;
  std::copy(std::begin(attr->lane_pairs), std::end(attr->lane_pairs), e.lane_pairs);
  std::copy(std::begin(attr->lane_flags), std::end(attr->lane_flags), e.lane_flags);
}

// One reader serves the whole list. A failed load and a missing entry are treated alike, and no
// error reaches the caller.
void fill_road_attributes(GMapDataManager* manager, GVector<GRoadElement>& elements) {
  GStreetAttrReader reader(manager);
  for (GRoadElement& e : elements) {
    GSegmentAttrPart attr;
    const bool found = reader.load(e.id.qnr) == kOk && reader.find(e.id, attr) == kOk;
    apply_street_attributes(e, found ? &attr : nullptr);
  }
}

// Written to go on past bad data: a missing package or an implausible count skips just that class,
// and an id list that ends early keeps the ids read so far. New ids are appended to what the
// vector already holds.
Status collect_tile_road_ids(GMapDataManager* manager, uint32_t qnr, void* context) {
  if (!manager) return kOk;
  auto& ids = *static_cast<GVector<ElementId>*>(context);
  // The count's coding depends on the format version; reading it the wrong way would also leave
  // the reader at the wrong bit for the id list behind it.
  const bool gamma = manager->format_version() >= 50000;
  for (uint32_t c = 0; c < kRoadClassCount; ++c) {
    GPackageRef ref;
    if (manager->get_package(qnr, kFirstRoadPackage + c, ref) != kOk || ref.empty()) continue;
    GBitReader r(ref.data(), ref.size());
    const uint32_t count = gamma ? r.read_gamma() : read_count(r);
    // Every id takes at least one bit: a count beyond the bits left is corrupt.
    if (r.overrun() || count > r.remaining_bits()) continue;
    GSegmentIdReader list;
    list.open(r, 0);
    for (uint32_t i = 0; i < count; ++i) {
      const ElementId* id = list.next();
      if (!id) break;
      if (ids.push_back(*id) != 0) return kOutOfMemory;
    }
  }
  return kOk;
}

RoadCollectionBox road_collection_box(const PackedGeoCoordinate& p, uint32_t level, const uint32_t* radius_m,
                                      bool own_tile) {
  const uint32_t shift = 32 - level;
  // A shift by 32 is undefined, so level 0, where one tile spans the whole range, is handled apart
  // here and in floor_tile. Coordinates wrap modulo 2^32.
  const uint32_t tile = level == 0 ? 0xFFFFFFFFu : 1u << shift;
  auto floor_tile = [&](uint32_t v) { return level == 0 ? 0u : v >> shift << shift; };
  RoadCollectionBox b;
  PackedGeoCoordinate lo, hi;
  if (radius_m) {
    // The two deltas come packed in one word, x in the low half and y in the high half.
    const uint64_t delta = metres_to_delta(*radius_m, p);
    const uint32_t dx = static_cast<uint32_t>(delta), dy = static_cast<uint32_t>(delta >> 32);
    lo = {p.x - dx, p.y - dy};
    hi = {p.x + dx, p.y + dy};
    // The reported corners are widened to whole tiles, while the box walked keeps to the radius.
    b.low = {floor_tile(lo.x), floor_tile(lo.y)};
    b.high = {floor_tile(hi.x) + tile, floor_tile(hi.y) + tile};
  } else if (own_tile) {
    lo = {floor_tile(p.x), floor_tile(p.y)};
    hi = {lo.x + tile, lo.y + tile};
    b.low = lo;
    b.high = hi;
  } else {
    // The tile corner nearest to the position.
    const uint32_t half = tile >> 1;
    const PackedGeoCoordinate base{floor_tile(p.x), floor_tile(p.y)};
    // At level 4 a tile is 0x10000000 wide. For x = 0x1C000000 the base is 0x10000000 and the
    // offset 0x0C000000 is past the half, so the corner is 0x20000000 and the tiles from
    // 0x10000000 to 0x30000000 are taken.
    const PackedGeoCoordinate corner{base.x + (p.x - base.x >= half ? tile : 0),
                                     base.y + (p.y - base.y >= half ? tile : 0)};
    lo = {corner.x - tile, corner.y - tile};
    hi = {corner.x + tile, corner.y + tile};
    // The reported square is one tile wide and centred on the corner. At levels above 0, the
    // nearest corner, and with it the set of four tiles, stays the same while a position remains
    // inside it.
    b.low = {corner.x - half, corner.y - half};
    b.high = {corner.x + half, corner.y + half};
  }
  b.box_low = {lo.x + 1, lo.y + 1};
  b.box_high = {hi.x - 2, hi.y};
  return b;
}

Status collect_road_element_ids(GMapDataManager* manager, const PackedGeoCoordinate& position, GVector<ElementId>& ids,
                                PackedGeoCoordinate* low, PackedGeoCoordinate* high, const uint32_t* radius_m,
                                bool own_tile) {
  if (!manager) return kInvalidArgument;
  // The limit of 15 also keeps the shifts in road_collection_box within range.
  const uint32_t level = manager->package_level(kLastRoadPackage - 1, false);
  if (level > 15) return kInvalidArgument;
  const RoadCollectionBox box = road_collection_box(position, level, radius_m, own_tile);
  // The corners are set before the walk, so the caller has them even when the walk fails.
  if (low) *low = box.low;
  if (high) *high = box.high;
  GGeoArea_bbox area(box.box_low, box.box_high);
  const Status s = manager->for_each_local_qnode_around(area, level, collect_tile_road_ids, &ids);
  // kEndOfIteration only says that the walk is over, so it counts as success.
  return s == kEndOfIteration ? kOk : s;
}

}  // namespace zcore

namespace zcore {

// The ring limit is tested first, so a limit of 0 ends the search after the centre tile whatever
// the other tests say.
Status nearest_road_ring_done(uint32_t ring, NearestRoadSearch& search) {
  if (ring >= search.ring_limit) return kEndOfIteration;
  if (search.best.is_none()) return kOk;
  // Stop when the best distance, as an offset of 5/7 of it in both
  // coordinates, spans less than 50 m.
  const uint32_t offset = static_cast<uint32_t>(static_cast<uint64_t>(search.best_distance) * 5 / 7);
  const PackedGeoCoordinate moved{search.position.x + offset, search.position.y + offset};
  if (distance_m(search.position, moved) >= 50) return kOk;
  // After the centre tile a road across its edge may still be nearer.
  return ring > 0 || search.best_distance < search.edge_distance ? kEndOfIteration : kOk;
}

// Tile sizes are powers of two, so the mask leaves the offset within the tile. At level 4 an
// offset of 0x0C000000 is 0x04000000 from the high edge, which is the nearer one. A position on a
// low edge gives 0.
uint32_t tile_edge_distance(const PackedGeoCoordinate& position, uint32_t level) {
  if (level == 0) return 0xFFFFFFFF;  // one tile: no edge
  const uint32_t size_mask = 0xFFFFFFFFu >> level;  // tile size - 1
  const uint32_t dx = position.x & size_mask, dy = position.y & size_mask;
  // Distances to the low edges (dx, dy) and to the high ones (size - d).
  const uint32_t to_x = dx < size_mask - dx + 1 ? dx : size_mask - dx + 1;
  const uint32_t to_y = dy < size_mask - dy + 1 ? dy : size_mask - dy + 1;
  return to_x < to_y ? to_x : to_y;
}

void note_nearer_road(NearestRoadSearch& search, const ElementId& id, uint32_t distance, uint32_t position) {
  if (distance >= search.best_distance) return;
  search.best_distance = distance;
  search.best = id;
  search.position_along = position;
  // Rounds up to steps of 0x20000: distance 0 gives limit 0, while 1 to 0x20000 give 1. The limit
  // can fall but never rise.
  const uint32_t limit = static_cast<uint32_t>((static_cast<uint64_t>(distance) + 0x1FFFF) >> 17);
  if (limit < search.ring_limit) search.ring_limit = limit;
}

}  // namespace zcore

namespace zcore {

Status load_road_elements(GMapDataManager* manager, const GVector<ElementId>& ids, GVector<GRoadElement>& elements,
                          bool without_names, RoadPolylineSource& source) {
  GVector<GRoadElement> old;
  // The old records move aside so that elements is rebuilt from ids alone; an old record whose id
  // is not listed is dropped. They are sorted before find_road_element searches them.
  old.swap(elements);
  sort_road_elements(old);
  GVector<uint32_t> kept;
  GVector<PackedGeoCoordinate> points;
  for (const ElementId& id : ids) {
    const int32_t at = find_road_element(old, id);
    if (at >= 0) {
      if (kept.push_back(static_cast<uint32_t>(at)) != 0) return kOutOfMemory;
      continue;
    }
    if (source.get_points(id, points) != kOk) return kPolylineUnreadable;
    GRoadElement e(id, points, 3, nullptr, nullptr, 0, 0, 0);
    if (!e.ok() || elements.push_back(e) != 0) return kOutOfMemory;
  }
  // Runs before the kept records come back, so that their attributes are not read again or
  // overwritten.
  fill_road_attributes(manager, elements);
  for (uint32_t i : kept)
    if (elements.push_back(old[i]) != 0) return kOutOfMemory;
  sort_road_elements(elements);
  old.clear();
  if (!without_names) return load_road_names(manager, elements);
  return kOk;
}

}  // namespace zcore
