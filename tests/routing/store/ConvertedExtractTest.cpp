// The graph store over the shared OpenStreetMap extracts, converted at test
// time by the sample-data builder: every quad loads at each level where it
// has data, and local_index and element_at invert each other throughout.
#include <gtest/gtest.h>

#include <filesystem>
#include <map>
#include <string>

#include "common/core/ProcessState.h"
#include "common/files/GFile.h"
#include "mapdata/roads/GSegIdMap.h"
#include "routing/ConvertedExtracts.h"
#include "routing/store/QuadCensus.h"
#include "support/TempDir.h"

namespace {

using zgeo_test::QuadCensus;

using zgeo_test::kExtracts;
using zgeo_test::source;

class ConvertedExtractTest : public zgeo_test::ConvertedExtracts<ConvertedExtractTest> {};

TEST_F(ConvertedExtractTest, EveryQuadLoadsAndInvertsAtEveryLevel) {
  for (const char* name : kExtracts) {
    SCOPED_TRACE(name);
    SKIP_WITHOUT_DATA(name);
    with_extract(name, [&](zcore::GMapDataManager& manager, const zcore::GGeoRect& box) {
      for (uint32_t level : {14u, 13u, 12u}) {
        SCOPED_TRACE(level);
        const QuadCensus c = zgeo_test::census(manager, box, level);
        EXPECT_GT(c.quads, 0u);
        EXPECT_EQ(c.loaded, c.quads);
        EXPECT_GT(c.elements, 0u);
        std::printf("%s level %u: %u quads (%u with junctions only), %u elements, densest %u, %u past the key's index bits\n",
                    name, level, c.quads, c.junctions_only, c.elements, c.densest, c.surplus);
      }
    });
  }
}

// The builder leaves elements whose level-14 index reaches the level-12
// key's class bits (256 and above) out of the level-12 network and clears
// the coarser flag of their level-13 records. Monaco has one quad with 304
// primary elements.
TEST_F(ConvertedExtractTest, MonacoSurplusPrimaryElementsAbsentFromLevelTwelve) {
  SKIP_WITHOUT_DATA("monaco.osm.pbf");
  uint32_t surplus_at_14 = 0, present_at_12 = 0, flagged_at_13 = 0;
  with_extract("monaco.osm.pbf", [&](zcore::GMapDataManager& manager, const zcore::GGeoRect& box) {
    for (uint32_t qnr : zgeo_test::quads_over(box, 14)) {
      zcore::GStreetAttrReader reader(&manager);
      if (reader.load(qnr) != zcore::kOk) continue;
      for (uint32_t i = 0; i < reader.segment_count(); ++i) {
        const zcore::ElementId id = *reader.segment_id(i);
        if (id.package() > 55 || id.index() < 256) continue;
        ++surplus_at_14;
        zcore::GStreetAttrReader r12(&manager), r13(&manager);
        zcore::GSegmentAttrPart a;
        if (r12.load(zcore::qnr_to_level(qnr, 12)) == zcore::kOk && r12.find(id, a) == zcore::kOk) ++present_at_12;
        if (r13.load(zcore::qnr_to_level(qnr, 13)) == zcore::kOk && r13.find(id, a) == zcore::kOk && a.coarser) {
          ++flagged_at_13;
        }
      }
    }
  });
  EXPECT_EQ(surplus_at_14, 48u);
  EXPECT_EQ(present_at_12, 0u) << "elements indexed 256 and above in the level-12 network";
  EXPECT_EQ(flagged_at_13, 0u) << "of their level-13 records keep the coarser flag";
}

// A restricted approach (one with through paths at level 14) has, at levels
// 13 and 12, through paths of its own at that junction or no entry there:
// never the plain links, which would offer turns level 14 forbids.
TEST_F(ConvertedExtractTest, RestrictedApproachesKeepTheirPathsAtCoarserLevels) {
  for (const char* name : {"monaco.osm.pbf", "north-bayreuth.osm.gz"}) {
    SCOPED_TRACE(name);
    SKIP_WITHOUT_DATA(name);
    uint32_t restricted = 0, checked = 0, falling_back = 0;
    with_extract(name, [&](zcore::GMapDataManager& manager, const zcore::GGeoRect& box) {
      auto has_own_path = [](const zcore::GSegmentAttr& a, const zcore::ElementId& id) {
        for (uint32_t k = 0; k < a.path_count; ++k) {
          if (a.paths[k].count && zcore::same_segment(a.paths[k].entries[0].segment, id)) return true;
        }
        return false;
      };
      for (uint32_t qnr : zgeo_test::quads_over(box, 14)) {
        zcore::GSegIdMap map14(&manager);
        if (map14.load(qnr, 69) != zcore::kOk) continue;
        const zcore::GStreetAttrReader& attrs = map14.attributes();
        for (uint32_t i = 0; i < attrs.segment_count(); ++i) {
          const zcore::ElementId id = *attrs.segment_id(i);
          zcore::GSegmentAttrPart part;
          attrs.get(i, part);
          for (uint32_t end : {0u, 1u}) {
            // The junction's level-14 QNode: the element's own at its start,
            // its end qnr at its end.
            const uint32_t junction14 = end ? part.end_qnr : qnr;
            zcore::GSegIdMap at14(&manager);
            zcore::GSegmentAttr links;
            if (at14.load(junction14, 69) != zcore::kOk || at14.get_links(id, end, links, true) != zcore::kOk) continue;
            if (!has_own_path(links, id)) continue;
            ++restricted;
            for (uint32_t level : {13u, 12u}) {
              zcore::GSegIdMap coarse(&manager);
              if (coarse.load(zcore::qnr_to_level(junction14, level), zcore::street_attr_packages(level).links) !=
                  zcore::kOk) {
                continue;
              }
              zcore::GSegmentAttr there;
              if (coarse.get_links(id, end, there, true) != zcore::kOk) continue;  // no entry there
              ++checked;
              if (!has_own_path(there, id)) ++falling_back;
            }
          }
        }
      }
    });
    EXPECT_GT(restricted, 0u);
    std::printf("%s: %u restricted approaches, %u at coarser junctions, %u falling back to plain links\n", name,
                restricted, checked, falling_back);
    EXPECT_EQ(falling_back, 0u) << "restricted approaches falling back to plain links at a coarser level";
  }
}

}  // namespace
