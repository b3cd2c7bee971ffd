#pragma once
// Turns tiled roads into one dataset container: the header (format version,
// UTF-8 texts, bounding box, package table) and the QNode tree, written
// through the fixture library's writers.
#include <cstdint>
#include <functional>
#include <map>
#include <vector>

#include "fixtures/FixtureBytes.h"
#include "osm2cdt/CoarseViews.h"
#include "osm2cdt/CompanionPackages.h"
#include "osm2cdt/CountryPackage.h"
#include "osm2cdt/QNodeTiler.h"

namespace zgeo_osm {

inline constexpr uint32_t kFormatVersion = 50000;

struct DatasetStats {
  uint32_t qnodes = 0;                       // nodes that carry packages
  uint32_t elements_per_class[10] = {};      // elements by road class
  uint32_t parts = 0;                        // package items over all nodes
  // Per package written: its level, items and QNodes.
  struct Package {
    uint32_t level = 0, items = 0, qnodes = 0;
  };
  std::map<uint32_t, Package> packages;
};

// The header body of a dataset that holds road packages 53 to 62 and their
// attribute, speed and link packages at `level`.
// With a country, also package 82 at its level; with points of interest,
// packages 68, 30 and 10 at theirs; with TMC tables, packages 32 and 76
// and option byte 21; with the street search's packages, 31 and 75 at
// their level and record layout 5 (tag 8).
zgeo_fixtures::Bytes dataset_header(zcore::PackedGeoCoordinate low, zcore::PackedGeoCoordinate high,
                                    bool with_country, bool with_pois = false, uint32_t level = kRoadLevel,
                                    uint32_t shift = kRoadShift, bool with_tmc = false, bool with_streets = false,
                                    const std::vector<zgeo_fixtures::PackageTableEntry>& extra = {});

// The road-segment package of one QNode: the items' ids, then per item its
// end flag and its polyline.
zgeo_fixtures::Bytes segment_package(uint32_t qnr, uint32_t shift, const std::vector<SegmentItem>& items);

// The whole container, with the coarse views and railways when given.
zgeo_fixtures::Bytes build_dataset(const RoadNetwork& net, const TiledRoads& roads,
                                   const CompanionPackages& companions, DatasetStats* stats,
                                   const CoarseViews* coarse = nullptr);

}  // namespace zgeo_osm
