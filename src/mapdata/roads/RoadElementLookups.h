#pragma once
// Look-ups that produce road-element records from map data: attributes of
// loaded records, the nearest road element to a position, and the ids of
// the road elements around one.
#include <cstdint>

#include "common/containers/GVector.h"
#include "common/geometry/PackedGeoCoordinate.h"
#include "common/core/Status.h"
#include "mapdata/roads/ElementId.h"
#include "mapdata/roads/GRoadElement.h"
#include "mapdata/roads/GSegmentAttr.h"

namespace zcore {

class GMapDataManager;

// Positions along a polyline are in 1/4096 of its length from its first
// point.
inline constexpr uint32_t kPositionAlongScale = 4096;

// Per tile (with a manager): measures every polyline of the road classes
// in the mask and keeps the nearest (note_nearer_road). After a ring
// (without a manager, qnr_or_ring the ring number): nearest_road_ring_done.
Status nearest_road_in_tile(GMapDataManager* manager, uint32_t qnr_or_ring, void* search);

// Nearest point of a polyline whose points are relative to the query point
// (each word a signed 32-bit offset). Segments are walked from the last
// point back to the first; a strictly smaller distance than best replaces
// it, and then position (when given) and side (when given: 1 when the query
// point lies left of the direction from the first point to the last) are
// set. A single point gives its length with position 0 and side 0; a
// polyline of length 0 gives the distance of its points with position 0.
// True when best was replaced; false for no points.
bool nearest_on_relative_polyline(const PackedGeoCoordinate* points, uint32_t n, uint32_t& best, uint32_t* position,
                                  uint32_t* side);

// Attribute word, speeds and lanes of one record from its attribute part;
// without one (null) the record gets both directions and keeps its speeds.
void apply_street_attributes(GRoadElement& e, const GSegmentAttrPart* attr);

// Sets attribute word, speeds and lanes of every record from the street
// attributes of its QNode; a record without attributes gets both
// directions and keeps its speeds.
void fill_road_attributes(GMapDataManager* manager, GVector<GRoadElement>& elements);

// Fills the names of every record from its street information (a missing
// road name from the name, a missing route name from the route items), then
// marks every record without a route name with bit 7 (bits 4 to 6 and 24
// to 31 cleared) and gives every record without a road name an empty one.
// Shared records are filled too (their sharers get the same names). 0.
Status load_road_names(GMapDataManager* manager, GVector<GRoadElement>& elements);
// The last step of load_road_names alone.
void finish_road_names(GVector<GRoadElement>& elements);

// Where load_road_elements takes an element's polyline from (the map
// data's geometry walker, or a test's stand-in).
class RoadPolylineSource {
 public:
  virtual ~RoadPolylineSource() = default;
  // Empties points, then fills in the element's polyline: 0 or a status.
  virtual Status get_points(const ElementId& id, GVector<PackedGeoCoordinate>& points) = 0;
};

// The records of a list of ids into elements, sorted by id (qnr, then index
// word). Records already in elements are kept (shared, names and all); the
// others are read: polyline from source, attributes and speeds from the
// street attributes, and unless without_names the names through
// load_road_names. 0x78000006 when a polyline cannot be read: elements then
// holds only the records read before that id; kOutOfMemory.
Status load_road_elements(GMapDataManager* manager, const GVector<ElementId>& ids, GVector<GRoadElement>& elements,
                          bool without_names, RoadPolylineSource& source);

// load_road_elements with the polylines from the map data's geometry walker.
Status load_road_elements(GMapDataManager* manager, const GVector<ElementId>& ids, GVector<GRoadElement>& elements,
                          bool without_names);

// The road element nearest to a position among the classes of the mask
// (bit c: road class c, 0 to 8; ferries are never searched): the tiles of
// the road level within 0x400000 map units, in square rings (the centre
// tile, then its eight neighbours while the nearest found is not near
// enough). 0x58000001 when none is found. With position_along or side the
// element's whole polyline is read and measured (the geometry walker's
// status when that fails).
Status find_nearest_road_element(GMapDataManager* manager, const PackedGeoCoordinate& position, uint32_t class_mask,
                                 ElementId& out, uint32_t* position_along, uint32_t* side);

// load_road_elements, without names, of the ids that collect_road_element_ids
// finds.
Status collect_road_elements(GMapDataManager* manager, const PackedGeoCoordinate& position,
                             GVector<GRoadElement>& elements, PackedGeoCoordinate* low, PackedGeoCoordinate* high,
                             const uint32_t* radius_m, bool own_tile);

class GStreetInfoCache;
// Fills a missing road name and (with route items) a missing route name of
// one record from its street information; nothing when there is none.
void fill_street_names(GStreetInfoCache& cache, GRoadElement& e);

// The state of the nearest-road search that find_nearest_road_element
// hands to nearest_road_in_tile.
struct NearestRoadSearch {
  uint32_t best_distance = 0x7FFFFFFF;  // map units
  uint32_t position_along = 0;
  ElementId best;
  PackedGeoCoordinate position;
  uint32_t class_mask = 0x1FF;  // bit c: package 53 + c, classes 0 to 8
  uint32_t ring_limit = 1;
  // Map units from the position to the nearest edge of its tile: a road
  // across the edge lies at least this far away.
  uint32_t edge_distance = 0xFFFFFFFF;
};

// The step after a ring: 0x48000008 once the ring limit is reached or the
// best distance is small enough (5/7 of it spans less than 50 m) and, after
// the centre tile, smaller than the edge distance (so no road of a
// neighbouring tile can be nearer), else 0.
Status nearest_road_ring_done(uint32_t ring, NearestRoadSearch& search);
// Map units from a position to the nearest edge of its tile at a level.
uint32_t tile_edge_distance(const PackedGeoCoordinate& position, uint32_t level);
// Keeps a strictly nearer element and lowers the ring limit to
// (distance + 0x1FFFF) >> 17 when that is smaller.
void note_nearer_road(NearestRoadSearch& search, const ElementId& id, uint32_t distance, uint32_t position);

// Per tile (with a manager): appends the ids listed in the QNode's road
// packages 53 to 61 to the GVector<ElementId> that ids points to. 0, or
// kOutOfMemory when the vector cannot grow. Without a manager: 0.
Status collect_tile_road_ids(GMapDataManager* manager, uint32_t qnr_or_ring, void* ids);

// The box and corners of collect_road_elements at road level `level`
// (the level of package 61). radius_m null: the 2 x 2 tiles around the
// tile corner nearest to the position, or with own_tile the position's
// tile. low and high are the corners reported to the caller; box_low and
// box_high the box walked (low moved in by one unit in x and y, high by two
// in x).
struct RoadCollectionBox {
  PackedGeoCoordinate low, high;
  PackedGeoCoordinate box_low, box_high;
};
RoadCollectionBox road_collection_box(const PackedGeoCoordinate& position, uint32_t level, const uint32_t* radius_m,
                                      bool own_tile);

// The ids of the road elements of classes 0 to 8 in the box around the
// position (see road_collection_box); corners as given.
Status collect_road_element_ids(GMapDataManager* manager, const PackedGeoCoordinate& position, GVector<ElementId>& ids,
                                PackedGeoCoordinate* low, PackedGeoCoordinate* high, const uint32_t* radius_m,
                                bool own_tile);

}  // namespace zcore
