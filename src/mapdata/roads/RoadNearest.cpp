/*
 * Finds the road nearest to a position and loads the records around one. The search hands a
 * NearestRoadSearch to a walk over tiles; the callback measures each decoded polyline and tightens
 * the shared best, and between rings it decides whether to go on. Only if the caller wants a
 * position along the road or a side is the winning element read again as a whole. The collecting
 * path gathers ids first and then loads records through a polyline source backed by the geometry
 * reader.
 */
#include <new>

#include "common/geometry/GeoMath.h"
#include "mapdata/decoders/GCachedDecoder.h"
#include "mapdata/areas/GGeoArea_bbox.h"
#include "mapdata/store/GMapDataManager.h"
#include "mapdata/roads/GSegmentGeometryReader.h"
#include "mapdata/decoders/GSegmentNoIdDecoder.h"
#include "mapdata/roads/RoadElementLookups.h"

namespace zcore {

namespace {

// Radius of the nearest-road search, in map units.
constexpr uint32_t kNearestSearchRadius = 0x400000;

// Points made relative to an origin, in a buffer reused between polylines.
const PackedGeoCoordinate* relative_points(const PackedGeoCoordinate* points, uint32_t n,
                                           const PackedGeoCoordinate& origin, GVector<PackedGeoCoordinate>& buf) {
  // Unsigned subtraction wraps, and the result is later read as signed: point 5 with origin 10
  // gives 0xFFFFFFFB, or -5. This also holds across the edge of the coordinate range. The returned
  // pointer is good until buf is next resized.
  if (buf.resize(n) != 0) return nullptr;
  for (uint32_t i = 0; i < n; ++i) buf[i] = {points[i].x - origin.x, points[i].y - origin.y};
  return buf.data();
}

class GeometryPolylines : public RoadPolylineSource {
 public:
  explicit GeometryPolylines(GMapDataManager* manager) : m_reader(manager) {}
  Status get_points(const ElementId& id, GVector<PackedGeoCoordinate>& points) override {
    return m_reader.get_points(id, points, nullptr);
  }

 private:
  GSegmentGeometryReader m_reader;
};

}  // namespace

Status nearest_road_in_tile(GMapDataManager* manager, uint32_t qnr_or_ring, void* context) {
  NearestRoadSearch& search = *static_cast<NearestRoadSearch*>(context);
  if (!manager) return nearest_road_ring_done(qnr_or_ring, search);
  GVector<PackedGeoCoordinate> rel;
  for (uint32_t c = 0; c < 9; ++c) {
    if (!(search.class_mask & 1u << c)) continue;
    // A decoder obtained here holds a reference that must be given back at the end of the pass.
    GCachedDecoder* decoder = manager->acquire_decoder(qnr_or_ring, kFirstRoadPackage + c);
    if (!decoder) continue;
    if (auto* segments = dynamic_cast<GSegmentNoIdDecoder*>(decoder)) {
      for (uint32_t i = 0; i < segments->item_count(); ++i) {
        const ElementId* id = segments->element_id(i);
        uint32_t n = 0;
        const PackedGeoCoordinate* pts = segments->points(i, &n);
        if (!id || !pts) continue;
        const PackedGeoCoordinate* r = relative_points(pts, n, search.position, rel);
        // Leaves only the item loop, so the reference is still released below; a return here would
        // skip that.
        if (!r) break;
        // Starting from the best of all tiles so far makes the measurement succeed only for a real
        // improvement.
        uint32_t d = search.best_distance, position = 0;
        if (nearest_on_relative_polyline(r, n, d, &position, nullptr)) note_nearer_road(search, *id, d, position);
      }
    }
    decoder->remove_reference();
  }
  return kOk;
}

Status find_nearest_road_element(GMapDataManager* manager, const PackedGeoCoordinate& position, uint32_t class_mask,
                                 ElementId& out, uint32_t* position_along, uint32_t* side) {
  if (!manager) return kInvalidArgument;
  NearestRoadSearch search;
  search.position = position;
  search.class_mask = class_mask & 0x1FF;
  const uint32_t level = manager->package_level(kFirstRoadPackage, false);
  if (level > 15) return kNoRoadElementNear;
  // The callback reads this after the centre tile, so it must be set before the walk starts.
  search.edge_distance = tile_edge_distance(position, level);
  GGeoArea_bbox area(PackedGeoCoordinate{position.x - kNearestSearchRadius, position.y - kNearestSearchRadius},
                     PackedGeoCoordinate{position.x + kNearestSearchRadius, position.y + kNearestSearchRadius});
  // The walk's status is not used: success depends on whether a road was found.
  manager->for_each_local_qnode_around(area, level, nearest_road_in_tile, &search);
  if (search.best.is_none()) return kNoRoadElementNear;
  out = search.best;
  if (!position_along && !side) return kOk;
  // The search measured the points held by one tile's package, which may be just a part of an
  // element that crosses tiles. Its position_along is therefore not handed out, and the whole
  // polyline is measured afresh. If that read fails, out is already set.
  GSegmentGeometryReader reader(manager);
  GVector<PackedGeoCoordinate> points, rel;
  const Status s = reader.get_points(search.best, points, nullptr);
  if (s != kOk) return s;
  const PackedGeoCoordinate* r = relative_points(points.data(), points.size(), position, rel);
  if (!r) return kOutOfMemory;
  uint32_t best = 0x7FFFFFFF, along = 0, left = 0;
  nearest_on_relative_polyline(r, points.size(), best, &along, &left);
  if (position_along) *position_along = along;
  if (side) *side = left;
  return kOk;
}

Status load_road_elements(GMapDataManager* manager, const GVector<ElementId>& ids, GVector<GRoadElement>& elements,
                          bool without_names) {
  GeometryPolylines source(manager);
  return load_road_elements(manager, ids, elements, without_names, source);
}

// Records passed in through elements are reused when their ids turn up again, so repeated calls
// for nearby positions read only the new roads.
Status collect_road_elements(GMapDataManager* manager, const PackedGeoCoordinate& position,
                             GVector<GRoadElement>& elements, PackedGeoCoordinate* low, PackedGeoCoordinate* high,
                             const uint32_t* radius_m, bool own_tile) {
  GVector<ElementId> ids;
  const Status s = collect_road_element_ids(manager, position, ids, low, high, radius_m, own_tile);
  if (s != kOk) return s;
  return load_road_elements(manager, ids, elements, true);
}

}  // namespace zcore
