/*
 * Sorts the extract's points into tiles once per package row, then by category, and writes one
 * body per tile. Category ranges overlap, so a point of category 44 goes into all three packages,
 * each time in a tile of that package's level.
 */
#include "osm2cdt/PoiPackages.h"

#include <algorithm>

#include "common/geometry/Qnr.h"
#include "fixtures/PoiWriter.h"

namespace zgeo_osm {

PoiPackages build_poi_packages(const OsmExtract& extract, const std::optional<GeoBox>& box) {
  PoiPackages out;
  for (const PoiPackageLevel& pkg : kPoiPackages) {
    // qnr -> category -> points, in file order within a category.
    std::map<uint32_t, std::map<uint32_t, std::vector<zgeo_fixtures::PoiPointSpec>>> nodes;
    for (const OsmPoi& poi : extract.pois) {
      if (poi.category < pkg.first_category || poi.category > pkg.last_category) continue;
      if (box && !box->contains(poi.location.lon * 1e-7, poi.location.lat * 1e-7)) continue;
      const zcore::PackedGeoCoordinate p = map_point(poi.location, 0);
      const uint32_t qnr = zcore::qnr_from_point(p, pkg.level);
      zcore::PackedGeoCoordinate centre;
      zcore::qnr_center(qnr, centre);
      zgeo_fixtures::PoiPointSpec point;
      // Widened before subtracting: the coordinates are unsigned, and an offset left of or below
      // the centre must come out negative.
      point.dx = static_cast<int64_t>(p.x) - static_cast<int64_t>(centre.x);
      point.dy = static_cast<int64_t>(p.y) - static_cast<int64_t>(centre.y);
      point.name = poi.name;
      point.second = poi.phone;
      nodes[qnr][poi.category].push_back(std::move(point));
      // Counts and corners are taken in the first row's pass only, so a point that goes into
      // several packages is counted once.
      if (pkg.package == kPoiPackages[0].package) {
        ++out.per_category[poi.category];
        out.low = {std::min(out.low.x, p.x), std::min(out.low.y, p.y)};
        out.high = {std::max(out.high.x, p.x), std::max(out.high.y, p.y)};
      }
    }
    for (auto& [qnr, categories] : nodes) {
      zgeo_fixtures::PoiPackageSpec spec;
      for (auto& [category, points] : categories) spec.categories.push_back({category, std::move(points)});
      out.bodies[{qnr, pkg.package}] = zgeo_fixtures::write_poi_package(spec);
    }
  }
  return out;
}

}  // namespace zgeo_osm
