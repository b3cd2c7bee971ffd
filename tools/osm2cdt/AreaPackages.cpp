/*
 * Turns the areas, lines and boundaries of an OSM extract into encoded map packages, one body per
 * QNode and package number. Tags are mapped to package numbers, then a Collector simplifies each
 * shape, cuts it at the QNode borders and files the pieces by key. Coastlines are first joined
 * into sea polygons, which then go the way of any other water area. Encoding starts only when all
 * shapes are in, because a body holds all pieces of its key. The piece counts finally decide which
 * packages the table lists.
 */
#include "osm2cdt/AreaPackages.h"

#include <algorithm>
#include <climits>
#include <cmath>

#include "fixtures/AreaPackageWriter.h"
#include "fixtures/QNodeCut.h"
#include "fixtures/SegmentPackageWriter.h"
#include "osm2cdt/AreaMapping.h"
#include "osm2cdt/CoarseViews.h"
#include "osm2cdt/Coastline.h"
#include "osm2cdt/PolygonTiler.h"

namespace zgeo_osm {
namespace {

using zgeo_fixtures::Points;
using Key = std::pair<uint32_t, uint32_t>;  // (qnr, package)

// Polygons are converted with shift 0 and meet their package's shift only when they are tiled, so
// one converted polygon can serve several packages.
MapPoint map_units(NodeLocation loc) {
  const zcore::PackedGeoCoordinate p = map_point(loc, 0);
  return {p.x, p.y};
}

MapRing ring_of(const OsmRing& ring) {
  MapRing out;
  for (const NodeLocation& p : ring) out.push_back(map_units(p));
  // OSM rings repeat their first point at the end, while the rings here close implicitly: A B C A
  // becomes A B C. The size test keeps a ring of one point from losing it.
  if (out.size() > 1 && out.front() == out.back()) out.pop_back();
  return out;
}

// The area in which sea is built: the caller's box if given, else the box found by the area pass,
// else the bounds of all nodes in the extract.
MapBox sea_box(const OsmAreaPass& pass, const OsmExtract& extract, const std::optional<GeoBox>& box) {
  if (box) {
    // Node locations count in steps of 1e-7 degrees, so 13.4 becomes 134000000. Rounding avoids
    // landing one step off where the product falls just below a whole number.
    const MapPoint lo = map_units({static_cast<int32_t>(std::lround(box->west * 1e7)), static_cast<int32_t>(std::lround(box->south * 1e7))});
    const MapPoint hi = map_units({static_cast<int32_t>(std::lround(box->east * 1e7)), static_cast<int32_t>(std::lround(box->north * 1e7))});
    return {lo.x, lo.y, hi.x, hi.y};
  }
  if (pass.has_box) {
    const MapPoint lo = map_units(pass.box_low), hi = map_units(pass.box_high);
    return {lo.x, lo.y, hi.x, hi.y};
  }
  // Starts inverted, so that the first node sets all four sides.
  MapBox b{INT64_MAX, INT64_MAX, INT64_MIN, INT64_MIN};
  for (const auto& [id, loc] : extract.nodes) {
    const MapPoint p = map_units(loc);
    b.x0 = std::min(b.x0, p.x), b.y0 = std::min(b.y0, p.y), b.x1 = std::max(b.x1, p.x), b.y1 = std::max(b.y1, p.y);
  }
  return b;
}

// Gathers the pieces of all shapes by QNode and package. Buildings have a map of their own because
// each piece carries its class.
class Collector {
 public:
  // The polygon in a package: simplified for its zooms (left out when it
  // shrinks below the tolerance) and cut into its level's QNodes.
  void add_polygon(const MapPolygon& polygon, uint32_t package, uint32_t building_class = 0) {
    const AreaPackageLevel* level = area_package_level(package);
    if (!level) return;
    MapPolygon simple{simplify_ring(polygon.outer, level->tolerance), {}};
    // The limit is twice the tolerance: with a tolerance of 64, a ring less than 128 units across
    // is dropped. The count is tested first because extent reads the first point. The same shape
    // can thus be missing from a coarse package and present in a fine one.
    if (simple.outer.size() < 3 || extent(simple.outer) < 2 * level->tolerance) return;
    for (const MapRing& inner : polygon.inner) {
      MapRing r = simplify_ring(inner, level->tolerance);
      // A hole that fails the same test is left out, so the polygon is filled there.
      if (r.size() >= 3 && extent(r) >= 2 * level->tolerance) simple.inner.push_back(std::move(r));
    }
    // One polygon can yield pieces in many QNodes, and several in one QNode.
    for (auto& [qnr, pieces] : tile_polygon(simple, level->level, level->shift)) {
      for (Points& p : pieces) {
        if (package == 72 || package == 77 || package == 78) buildings[{qnr, package}].push_back({building_class, std::move(p)});
        else polygons[{qnr, package}].push_back(std::move(p));
      }
    }
  }

  // The way in a water-line or boundary package: quantised, simplified and cut at the
  // QNode borders of its level.
  void add_line(const OsmRing& points, uint32_t package) {
    const AreaPackageLevel* level = area_package_level(package);
    if (!level || points.size() < 2) return;
    Points pts;
    for (const NodeLocation& p : points) {
      const zcore::PackedGeoCoordinate q = map_point(p, level->shift);
      // Neighbouring points can fall together once the package's shift is applied; the repeats are
      // dropped before simplifying. A line that shrinks to a single point is given up below.
      if (pts.empty() || !(pts.back() == q)) pts.push_back(q);
    }
    pts = simplify_polyline(pts, static_cast<double>(level->tolerance));
    if (pts.size() < 2) return;
    for (zgeo_fixtures::RoadPart& part : zgeo_fixtures::cut_at_qnode_borders(pts, level->level, level->shift)) {
      if (part.points.size() >= 2) lines[{part.qnr, package}].push_back(std::move(part.points));
    }
  }

  // The longer side of the bounding box, so a strip of 300 by 40 counts as 300 and a long thin
  // shape survives. The ring must not be empty.
  static int64_t extent(const MapRing& r) {
    int64_t x0 = r[0].x, x1 = r[0].x, y0 = r[0].y, y1 = r[0].y;
    for (const MapPoint& p : r) x0 = std::min(x0, p.x), x1 = std::max(x1, p.x), y0 = std::min(y0, p.y), y1 = std::max(y1, p.y);
    return std::max(x1 - x0, y1 - y0);
  }

  std::map<Key, std::vector<Points>> polygons;
  std::map<Key, std::vector<zgeo_fixtures::BuildingPolygon>> buildings;
  std::map<Key, std::vector<Points>> lines;
};

zgeo_fixtures::PackageTile tile_for(uint32_t qnr, uint32_t package, const std::vector<Points>& items) {
  // The level is used without a null test: keys exist only for packages that add_polygon or
  // add_line found in the table.
  return zgeo_fixtures::shortest_polygon_tile(items, {qnr, area_package_level(package)->shift});
}

}  // namespace

AreaPackages build_area_packages(const OsmAreaPass& pass, const OsmExtract& extract, const std::optional<GeoBox>& box,
                                 const std::vector<BoundaryLine>& boundaries) {
  AreaPackages out;
  out.incomplete_relations = pass.incomplete;
  Collector c;
  for (const OsmArea& area : pass.areas) {
    const AreaTarget target = map_area(MapTags(area.tags));
    if (target.empty()) continue;
    // Counts areas with a mapping, even those whose polygons later prove too small for every
    // package.
    ++out.areas;
    if (target.building_package) ++out.buildings[target.building_package];
    for (const OsmPolygon& p : area.polygons) {
      MapPolygon polygon{ring_of(p.outer), {}};
      for (const OsmRing& r : p.inner) polygon.inner.push_back(ring_of(r));
      for (uint32_t code : target.blocks) c.add_polygon(polygon, code);
      if (target.building_package) c.add_polygon(polygon, target.building_package, target.building_class);
      if (target.water)
        for (uint32_t code : kWaterAreaPackages) c.add_polygon(polygon, code);
    }
  }
  // Pointers into pass.lines, gathered first because build_sea needs all coastline pieces
  // together. A line that is also a waterway is still added as one.
  std::vector<const OsmLine*> coastline;
  for (const OsmLine& line : pass.lines) {
    const MapTags tags(line.tags);
    if (is_coastline(tags)) coastline.push_back(&line);
    for (uint32_t code : map_waterway(tags)) c.add_line(line.points, code);
  }
  for (const BoundaryLine& line : boundaries)
    for (uint32_t code : boundary_packages(line.level)) c.add_line(line.points, code);
  // Counts the lines handed in, not the pieces they are cut into.
  out.boundary_lines = static_cast<uint32_t>(boundaries.size());
  // Without any coastline no sea is built, and the box is not even computed.
  if (!coastline.empty()) {
    Sea sea = build_sea(coastline, sea_box(pass, extract, box));
    out.open_chains = std::move(sea.open_chains);
    out.sea_polygons = static_cast<uint32_t>(sea.polygons.size());
    for (const MapPolygon& p : sea.polygons)
      for (uint32_t code : kWaterAreaPackages) c.add_polygon(p, code);
  }

  // The three loops assign to the same bodies map, so a package number may be used by only one of
  // the collector's maps; otherwise a later loop would replace an earlier body. The item counts
  // are pieces, so an area cut by a border counts more than once.
  for (const auto& [key, items] : c.polygons) {
    out.bodies[key] = zgeo_fixtures::polygon_package(items, tile_for(key.first, key.second, items));
    out.items[key.second] += static_cast<uint32_t>(items.size());
  }
  for (const auto& [key, items] : c.buildings) {
    // tile_for takes bare point lists, so the points are copied out of the buildings, which are
    // still needed with their classes for the encoding.
    std::vector<Points> all;
    for (const auto& b : items) all.push_back(b.points);
    out.bodies[key] = zgeo_fixtures::building_package(items, tile_for(key.first, key.second, all));
    out.items[key.second] += static_cast<uint32_t>(items.size());
  }
  for (const auto& [key, items] : c.lines) {
    out.bodies[key] = zgeo_fixtures::polyline_package(items, tile_for(key.first, key.second, items));
    out.items[key.second] += static_cast<uint32_t>(items.size());
  }
  // Only packages that received at least one piece get a row, in ascending order of their number.
  for (const auto& [package, n] : out.items) {
    const AreaPackageLevel* level = area_package_level(package);
    out.table.push_back({package, level->level, level->shift, 255});
  }
  return out;
}

}  // namespace zgeo_osm
