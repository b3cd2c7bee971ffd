/*
 * Turns place nodes and tagged areas into label packages, one body per tile and package number.
 * Both inputs take the same path: the kind or tags choose a package, its table row gives the level
 * and grid shift, the point is moved onto that grid, and the tile is worked out from the moved
 * point. Records are gathered in maps by tile and package first, since a body is written from its
 * whole list of records. The package table is built last, from the record counts.
 */
#include "osm2cdt/PlaceLabels.h"

#include <algorithm>
#include <cmath>

#include "common/geometry/Qnr.h"
#include "common/geometry/QnrTile.h"
#include "fixtures/LabelRecordWriter.h"
#include "fixtures/PlacePackageWriter.h"
#include "osm2cdt/RoadNetwork.h"

namespace zgeo_osm {
namespace {

struct PackageLevel {
  uint32_t package, level, shift;
};
// A tile of level l spans 2^(32 - l) map units, so these rows all give 8192 grid steps per tile
// side: 2^24 / 2^11, 2^20 / 2^7 and 2^18 / 2^5.
constexpr PackageLevel kLevels[] = {{83, 8, 11}, {24, 8, 11}, {52, 12, 7}, {17, 12, 7}, {38, 14, 5}, {45, 14, 5}};

// A number without a row gets the first row; the packages chosen below all have one.
const PackageLevel& level_of(uint32_t package) {
  for (const PackageLevel& l : kLevels)
    if (l.package == package) return l;
  return kLevels[0];
}

std::string tag(const std::map<std::string, std::string>& tags, const char* key) {
  const auto it = tags.find(key);
  return it == tags.end() ? std::string() : it->second;
}

// The point moved onto the package's grid.
zcore::PackedGeoCoordinate on_grid(zcore::PackedGeoCoordinate p, uint32_t shift) {
  // Clearing the low bits rounds down: with shift 5, 100 becomes 96. Tile borders are multiples of
  // a larger power of two, so the point stays in its tile.
  const uint32_t mask = ~((1u << shift) - 1);
  return {p.x & mask, p.y & mask};
}

uint32_t qnr_at(zcore::PackedGeoCoordinate p, uint32_t level) {
  zcore::QnrTile tile;
  tile.set_coordinate(p, level);
  return tile.qnr();
}

}  // namespace

uint32_t place_class(const std::string& kind) {
  static const std::map<std::string, uint32_t> classes = {
      {"country", 1}, {"city", 2},         {"town", 3},      {"suburb", 4},   {"village", 5},
      {"borough", 4}, {"quarter", 6},      {"neighbourhood", 7}, {"hamlet", 8}, {"locality", 9},
      {"isolated_dwelling", 10}, {"island", 6}, {"square", 9},
  };
  const auto it = classes.find(kind);
  return it == classes.end() ? 0 : it->second;
}

// Class 0 would also give 83, so a caller has to drop it first.
uint32_t place_package(uint32_t c) { return c <= 2 ? 83 : c == 3 ? 24 : 52; }

uint32_t area_label_package(const std::map<std::string, std::string>& tags) {
  if (tag(tags, "name").empty()) return 0;
  const std::string leisure = tag(tags, "leisure");
  if (leisure == "park" || leisure == "garden" || leisure == "nature_reserve") return 17;
  // Leisure is tested before land use, so an area with both tags gets 17 or 38 and not 45.
  if (!leisure.empty()) return 38;
  if (!tag(tags, "landuse").empty()) return 45;
  return 0;
}

zcore::PackedGeoCoordinate point_inside(const OsmPolygon& polygon) {
  std::vector<zcore::PackedGeoCoordinate> ring;
  for (const NodeLocation& n : polygon.outer) ring.push_back(map_point(n, 0));
  if (ring.empty()) return {0, 0};
  int64_t y0 = ring[0].y, y1 = ring[0].y;
  for (const auto& p : ring) y0 = std::min<int64_t>(y0, p.y), y1 = std::max<int64_t>(y1, p.y);
  // A row between vertices, so no crossing falls on a vertex.
  const double y = (y0 + y1) / 2.0 + 0.5;
  std::vector<double> xs;
  // There is no wrap to the start: the closing edge counts only if the ring repeats its first
  // point at the end.
  for (size_t i = 0; i + 1 < ring.size(); ++i) {
    const double ay = ring[i].y, by = ring[i + 1].y;
    // Skipping edges with both ends on one side also keeps the divisor below from being zero.
    if ((ay < y) == (by < y)) continue;
    xs.push_back(ring[i].x + (y - ay) * (static_cast<double>(ring[i + 1].x) - ring[i].x) / (by - ay));
  }
  std::sort(xs.begin(), xs.end());
  // Sorted crossings pair up into spans inside the ring: 10, 40, 60, 140 gives widths 30 and 80,
  // so the middle is 100. Without a crossing the first vertex's x stands.
  double best = -1, mid = ring[0].x;
  for (size_t i = 0; i + 1 < xs.size(); i += 2) {
    if (xs[i + 1] - xs[i] > best) best = xs[i + 1] - xs[i], mid = (xs[i] + xs[i + 1]) / 2;
  }
  return {static_cast<uint32_t>(std::llround(mid)), static_cast<uint32_t>(std::llround(y))};
}

PlaceLabelPackages build_place_label_packages(const PlaceData& places, const OsmAreaPass& areas) {
  PlaceLabelPackages out;
  std::map<std::pair<uint32_t, uint32_t>, std::vector<zgeo_fixtures::CityNameRecord>> names;
  for (const PlaceNode& p : places.places) {
    const uint32_t c = place_class(p.kind);
    if (c == 0 || p.name.empty() || p.name.size() > 255) continue;
    const uint32_t package = place_package(c);
    const PackageLevel& l = level_of(package);
    const zcore::PackedGeoCoordinate at = on_grid(map_point(p.location, 0), l.shift);
    names[{qnr_at(at, l.level), package}].push_back({c, p.name, at});
  }
  std::map<std::pair<uint32_t, uint32_t>, std::vector<zgeo_fixtures::LabelRecord>> labels;
  for (const OsmArea& a : areas.areas) {
    const uint32_t package = area_label_package(a.tags);
    if (package == 0 || a.polygons.empty()) continue;
    const std::string name = tag(a.tags, "name");
    if (name.size() > 255) continue;
    // The largest polygon carries the label.
    const OsmPolygon* largest = &a.polygons[0];
    // Size is judged by the number of outer points, and a tie keeps the earlier polygon.
    for (const OsmPolygon& p : a.polygons)
      if (p.outer.size() > largest->outer.size()) largest = &p;
    const PackageLevel& l = level_of(package);
    const zcore::PackedGeoCoordinate at = on_grid(point_inside(*largest), l.shift);
    labels[{qnr_at(at, l.level), package}].push_back({0, false, name, at});
  }
  for (const auto& [key, records] : names) {
    out.bodies[key] = zgeo_fixtures::city_name_package(records, key.first, level_of(key.second).shift);
    out.items[key.second] += static_cast<uint32_t>(records.size());
  }
  // These package numbers differ from those of the city names, so no body from the loop above is
  // overwritten.
  for (const auto& [key, records] : labels) {
    zcore::PackedGeoCoordinate centre;
    zcore::qnr_center(key.first, centre);
    out.bodies[key] = zgeo_fixtures::label_record_package(records, 0, centre, level_of(key.second).shift);
    out.items[key.second] += static_cast<uint32_t>(records.size());
  }
  for (const auto& [package, n] : out.items) {
    const PackageLevel& l = level_of(package);
    out.table.push_back({package, l.level, l.shift, 255});
  }
  return out;
}

}  // namespace zgeo_osm
