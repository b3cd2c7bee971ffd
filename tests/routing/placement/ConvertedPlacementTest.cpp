// Placement on the shared extracts converted at test time: every endpoint
// of the route pairs (OSM nodes of roads a car may use) is placed, its
// nearest element lies within 1 m, and a point off the map is refused.
#include <gtest/gtest.h>

#include <cstdio>
#include <fstream>
#include <map>
#include <sstream>
#include <string>
#include <vector>

#include "common/geometry/PolylineGeometry.h"
#include "fixtures/RoutePairs.h"
#include "mapdata/roads/GSegmentGeometryReader.h"
#include "mapdata/roads/GStreetAttrReader.h"
#include "mapdata/roads/RoadElementLookups.h"
#include "routing/ConvertedExtracts.h"
#include "routing/router/GRouter.h"

namespace {

using zcore::ElementId;
using zcore::GRouter;
using zcore::PackedGeoCoordinate;

using Pair = zgeo_fixtures::RoutePair;

// Why snapping moved an endpoint off its nearest element: that element's
// direction code and access bits, the class it moved to, and whether a
// snapping path was chosen.
std::string reason_of(zcore::GMapDataManager& manager, const ElementId& nearest, const ElementId& placed,
                      uint32_t path) {
  // The attributes are read by quad first and then by segment within it. If either step fails, a
  // fixed text is returned, so an unreadable element is still counted in the report instead of
  // stopping the test.
  zcore::GStreetAttrReader reader(&manager);
  zcore::GSegmentAttrPart attr;
  if (reader.load(nearest.qnr) != zcore::kOk || reader.find(nearest.segment(), attr) != zcore::kOk)
    return "nearest element unreadable";
  char text[160];
  // The class is the package number less 53, so package 59 prints as class 6. An overlong text
  // would be cut to the buffer.
  std::snprintf(text, sizeof text, "nearest class %u, direction code %u, access %u -> class %u%s",
                nearest.package() - 53, attr.direction, attr.access, placed.package() - 53,
                path ? ", snapping path" : "");
  return text;
}

class ConvertedPlacementTest : public zgeo_test::ConvertedExtracts<ConvertedPlacementTest> {};

TEST_F(ConvertedPlacementTest, EveryRoutePairEndpointIsPlaced) {
  // An ASSERT inside this lambda returns from the lambda only, which ends the checks of the
  // current extract and not the test body itself.
  for_each_route_pairs([&](const std::string& extract, zcore::GMapDataManager& manager, const zcore::GGeoRect&,
                           const std::vector<Pair>& pairs) {
    zcore::GSegmentGeometryReader geometry(&manager);
    // These counters are only printed. Snapping may legitimately move an endpoint, so a move is
    // reported with its reason and is not a failure.
    uint32_t moved_start = 0, moved_target = 0, trivial = 0, loops = 0, paths = 0;
    std::map<std::string, uint32_t> reasons;
    uint32_t worst_cm = 0;
    for (const Pair& p : pairs) {
      for (const PackedGeoCoordinate& point : {p.a, p.b}) {
        ElementId nearest;
        // This lookup takes the raw nearest element, before any snapping, so the distance check
        // measures the map data and not the router's choice.
        ASSERT_EQ(zcore::find_nearest_road_element(&manager, point, 0x1FF, nearest, nullptr, nullptr), zcore::kOk);
        zcore::GVector<PackedGeoCoordinate> points;
        ASSERT_EQ(geometry.get_points(nearest, points, nullptr), zcore::kOk);
        PackedGeoCoordinate out;
        uint16_t k = 0;
        uint32_t dist = 0;
        ASSERT_TRUE(zcore::nearest_point_on_polyline(point, points, out, k, dist));
        EXPECT_LE(dist, 1u);
        worst_cm = std::max(worst_cm, dist * 100);
      }
      // A new router for each pair keeps status bits, loop flag and snapping path from carrying
      // over. The endpoints can be placed only after prepare has taken the two points.
      GRouter router(&manager);
      ASSERT_EQ(router.prepare(p.a, p.b, 0), zcore::kOk);
      ASSERT_EQ(router.place_endpoints(nullptr, nullptr), zcore::kOk);
      // The mask joins 0x010 and 0x020, the bits that the checks at the end of this test expect
      // for an unplaceable start and target.
      EXPECT_EQ(router.status() & 0x30u, 0u);
      ElementId sa, tb;
      // The statuses are not checked again, because the loop above already asserted the same
      // lookups for both points.
      zcore::find_nearest_road_element(&manager, p.a, 0x1FF, sa, nullptr, nullptr);
      zcore::find_nearest_road_element(&manager, p.b, 0x1FF, tb, nullptr, nullptr);
      if (router.start_element() != sa.segment()) {
        ++moved_start;
        // The path size is passed as 0 for a start, as the snapping path belongs to the target.
        // Equal texts share one map entry, so the report groups moves by reason.
        ++reasons["start: " + reason_of(manager, sa, router.start_element(), 0)];
      }
      if (router.target_element() != tb.segment()) {
        ++moved_target;
        ++reasons["target: " + reason_of(manager, tb, router.target_element(), router.snapping_path().size())];
      }
      // The comparisons add 0 or 1, so each sum counts pairs.
      paths += router.snapping_path().size() > 0;
      trivial += (router.status() & 0x008u) != 0;
      loops += router.loop_flag();
    }
    std::printf(
        "[ placement ] %s: %zu pairs, starts moved by snapping %u, targets moved %u, "
        "targets with a snapping path %u, same element %u, loops %u\n",
        extract.c_str(), pairs.size(), moved_start, moved_target, paths, trivial, loops);
    for (const auto& [why, n] : reasons) std::printf("[ placement ]   moved %u: %s\n", n, why.c_str());
    // a point off the map: no road within the search rings
    const PackedGeoCoordinate off = PackedGeoCoordinate::from_packed(zcore::packed_from_degrees(-60.0, -120.0));
    {
      GRouter router(&manager);
      // With options 0 prepare accepts even this distant point; the refusal comes only from
      // place_endpoints. The pair list must not be empty here.
      ASSERT_EQ(router.prepare(off, pairs[0].b, 0), zcore::kOk);
      EXPECT_EQ(router.place_endpoints(nullptr, nullptr), zcore::kStartNotPlaceable);
      EXPECT_EQ(router.status(), 0x010u);
    }
    {
      GRouter router(&manager);
      ASSERT_EQ(router.prepare(pairs[0].a, off, 0), zcore::kOk);
      EXPECT_EQ(router.place_endpoints(nullptr, nullptr), zcore::kTargetNotPlaceable);
      // The status is compared whole: the start was placed, so only the target's bit may be set.
      EXPECT_EQ(router.status(), 0x020u);
    }
  });
}

}  // namespace
