/*
 * Gathers the package bodies into one tree, builds the header that describes them, and hands both
 * to the container writer. The optional groups in the header's package table are switched on by
 * the bodies or coarse views actually given, so the tree has to be fed from the same inputs.
 * Statistics are counted while the tree fills.
 */
#include "osm2cdt/DatasetBuilder.h"

#include <algorithm>
#include <set>

#include "fixtures/ContainerWriter.h"
#include "common/geometry/Qnr.h"
#include "fixtures/HeaderWriter.h"
#include "mapdata/roads/StreetAttrPackages.h"
#include "osm2cdt/PoiPackages.h"
#include "osm2cdt/SearchAreas.h"
#include "osm2cdt/StreetSearchPackages.h"
#include "osm2cdt/TmcPackages.h"

namespace zgeo_osm {

using zgeo_fixtures::Bytes;

Bytes dataset_header(zcore::PackedGeoCoordinate low, zcore::PackedGeoCoordinate high, bool with_country,
                     bool with_pois, uint32_t level, uint32_t shift, bool with_tmc, bool with_streets,
                     const std::vector<zgeo_fixtures::PackageTableEntry>& extra) {
  std::vector<zgeo_fixtures::PackageTableEntry> table;
  for (uint32_t p = zcore::kFirstRoadPackage; p <= zcore::kLastRoadPackage; ++p) table.push_back({p, level, shift, kStreetInfoPackage});
  table.push_back({kStreetInfoPackage, kStreetInfoLevel, 0, 255});
  // The companions of every routing network. The speed-limit package has
  // one id for all of them and is listed at the level of the full network.
  for (const RoutingLevel& network : kRoutingLevels) {
    const zcore::StreetAttrPackages packages = zcore::street_attr_packages(network.level);
    for (uint32_t p : {packages.links, packages.attributes, packages.average_speeds}) {
      table.push_back({p, network.level, 0, 255});
    }
    // A level that matches none of the routing networks leaves the speed-limit package out of the
    // table.
    if (network.level == level) table.push_back({packages.speed_limits, level, 0, 255});
  }
  if (with_pois) {
    for (const PoiPackageLevel& pkg : kPoiPackages) table.push_back({pkg.package, pkg.level, 0, 255});
  }
  if (with_country) table.push_back({kCountryPackage, kCountryLevel, 0, 255});
  if (with_tmc)
    for (const auto& entry : tmc_package_table()) table.push_back(entry);
  if (with_streets)
    for (uint32_t p : {kStreetIndexPackage, kStreetNamesPackage}) table.push_back({p, kStreetSearchLevel, 0, 255});
  table.insert(table.end(), extra.begin(), extra.end());
  zgeo_fixtures::HeaderWriter header;
  header.format_version(kFormatVersion)
      .encoding_name("UTF-8")
      .u8(16, kStreetAttrVersion)
      .bounding_box(low.x, low.y, high.x, high.y)
      .package_table(table);
  if (with_tmc) header.tmc_direction_option(kTmcDirectionOption);
  if (with_streets) header.u8(8, kStreetRecordLayout);
  return header.body();
}

Bytes build_dataset(const RoadNetwork& net, const TiledRoads& roads, const CompanionPackages& companions,
                    DatasetStats* stats, const CoarseViews* coarse) {
  // The header's box holds every road point and point of interest.
  zcore::PackedGeoCoordinate low = companions.poi_low, high = companions.poi_high;
  // Runs over the whole network, so an element whose id is none still widens the box, although the
  // class count below passes over it.
  for (const RoadElementSpec& e : net.elements) {
    for (const zcore::PackedGeoCoordinate& p : e.points) {
      low = {std::min(low.x, p.x), std::min(low.y, p.y)};
      high = {std::max(high.x, p.x), std::max(high.y, p.y)};
    }
  }
  zgeo_fixtures::QNodeTree tree;
  // A set, because a node recurs under several packages: one with packages 53 and 55 counts once
  // here but once for each package in the per-package figures.
  std::set<uint32_t> qnodes;
  DatasetStats local;
  for (const auto& [key, items] : roads.packages) {
    tree.node(key.first).add(key.second, segment_package(key.first, kRoadShift, items));
    qnodes.insert(key.first);
    local.parts += static_cast<uint32_t>(items.size());
    DatasetStats::Package& p = local.packages[key.second];
    p.level = kRoadLevel, p.items += static_cast<uint32_t>(items.size()), ++p.qnodes;
  }
  if (coarse) {
    for (const auto& [key, body] : coarse->bodies) {
      tree.node(key.first).add(key.second, body);
      // Only the package's own node count grows here; coarse nodes stay out of the overall total.
      // Level and items come from the table in the next loop.
      ++local.packages[key.second].qnodes;
    }
    for (const zgeo_fixtures::PackageTableEntry& e : coarse->table) {
      local.packages[e.id].level = e.level;
      // Throws std::out_of_range when a package in the coarse table has no item count, so the two
      // must list the same ids.
      local.packages[e.id].items = coarse->items.at(e.id);
    }
  }
  for (const auto& [key, body] : companions.bodies) {
    tree.node(key.first).add(key.second, body);
    // Companions at other levels don't count as road nodes, but one at the road level counts even
    // where no road package lies.
    if (zcore::qnr_level(key.first) == kRoadLevel) qnodes.insert(key.first);
  }
  for (const zcore::ElementId& id : roads.ids) {
    // The class is the offset from the first road package: with 53 as the first, package 55 counts
    // in slot 2 and package 62 in slot 9, the last.
    if (!id.is_none()) ++local.elements_per_class[id.package() - zcore::kFirstRoadPackage];
  }
  local.qnodes = static_cast<uint32_t>(qnodes.size());
  // Copied before the points of interest and countries are added, so the figures leave both out.
  if (stats) *stats = local;
  for (const auto& [key, body] : companions.pois) tree.node(key.first).add(key.second, body);
  for (const auto& [qnr, body] : companions.countries) tree.node(qnr).add(kCountryPackage, body);
  // One table body on any node is enough to list the whole TMC group; the street search below is
  // decided the same way by its names package.
  const bool with_tmc = std::any_of(companions.bodies.begin(), companions.bodies.end(),
                                    [](const auto& b) { return b.first.second == kTmcTablePackage; });
  const bool with_streets = std::any_of(companions.bodies.begin(), companions.bodies.end(),
                                        [](const auto& b) { return b.first.second == kStreetNamesPackage; });
  // A copy, since the search-area entries may be appended and the caller's coarse views are const.
  std::vector<zgeo_fixtures::PackageTableEntry> extra = coarse ? coarse->table : std::vector<zgeo_fixtures::PackageTableEntry>{};
  if (std::any_of(companions.bodies.begin(), companions.bodies.end(),
                  [](const auto& b) {
                    return std::find(std::begin(kAreaKindPackages), std::end(kAreaKindPackages), b.first.second) !=
                           std::end(kAreaKindPackages);
                  })) {
    // A body of a single area kind brings in the entries of the whole search-area table.
    for (const auto& entry : search_area_package_table()) extra.push_back(entry);
  }
  // Empty country or point-of-interest maps keep their packages out of the header's table.
  return zgeo_fixtures::ContainerWriter::dataset(
      dataset_header(low, high, !companions.countries.empty(), !companions.pois.empty(), kRoadLevel, kRoadShift, with_tmc,
                     with_streets, extra),
      tree);
}

}  // namespace zgeo_osm
