// Route requests on the converted extracts: the route pairs as two- and
// three-waypoint requests, their node chains and lengths, and in shortest
// mode each leg's length beside the reference's shortest path.
#include <gtest/gtest.h>

#include <algorithm>
#include <cmath>
#include <cstdio>
#include <map>

#include "common/geometry/GeoDistance.h"
#include "fixtures/ReferenceGraph.h"
#include "mapdata/roads/RoadElementLookups.h"
#include "routing/ConvertedExtracts.h"
#include "routing/costs/RouterOptions.h"
#include "routing/reference/PathCheck.h"
#include "routing/nodes/GRouteNode.h"
#include "routing/route/GRoute.h"
#include "routing/route/GRouteLeg.h"
#include "routing/router/GRouter.h"

namespace {

using zcore::GRoute;
using zcore::GRouteLeg;
using zcore::GRouteNode;
using zcore::PackedGeoCoordinate;
using zgeo_fixtures::ReferenceGraph;

// Sends the route pairs through whole route requests and checks the legs that come out. A request
// is polled to its end, then its legs are read in order: a found leg has its node chain and length
// checked, and a failed one must be unconnected in the reference too. In shortest mode the leg's
// length is also set against the reference path, measured by the same leg code. Differences and
// ratios are gathered per extract and printed as percentiles.
class RouteLegExtractTest : public zgeo_test::ConvertedExtracts<RouteLegExtractTest> {};

// Distance on a sphere, computed apart from the library's own distance function so that it can
// serve as a check on it. Coordinates count 360 / 2^32 degrees per unit, with y starting at
// latitude -90.
double haversine_m(const PackedGeoCoordinate& a, const PackedGeoCoordinate& b) {
  constexpr double kUnit = 360.0 / 4294967296.0, kRad = 3.14159265358979323846 / 180;
  const double la1 = (a.y * kUnit - 90) * kRad, la2 = (b.y * kUnit - 90) * kRad;
  // The unsigned difference wraps and the cast makes it signed, so a step over the 180 degree line
  // stays short: from x = 0xFFFFFFFF to x = 1 it is 2 units.
  const double dlo = static_cast<int32_t>(b.x - a.x) * kUnit * kRad;
  const double h = std::sin((la2 - la1) / 2) * std::sin((la2 - la1) / 2) +
                   std::cos(la1) * std::cos(la2) * std::sin(dlo / 2) * std::sin(dlo / 2);
  // Rounding can lift h slightly above 1, where asin would give NaN.
  return 2 * 6371008.8 * std::asin(std::sqrt(std::min(1.0, h)));
}

// Sums the steps between neighbouring points; a leg with fewer than two points gives 0, which
// check_leg guards against before dividing.
double geometry_m(const GRouteLeg& leg) {
  double m = 0;
  for (uint32_t i = 1; i < leg.geometry().size(); ++i) m += haversine_m(leg.geometry()[i - 1], leg.geometry()[i]);
  return m;
}

// Takes the nearest rank of a sorted copy, with p from 0 (minimum) to 1 (maximum). With five
// values, p = 0.5 gives index 2, and p = 0.95 gives 0.95 * 4 + 0.5 = 4.3, so index 4.
double percentile(std::vector<double> v, double p) {
  if (v.empty()) return 0;
  std::sort(v.begin(), v.end());
  return v[std::min(v.size() - 1, static_cast<size_t>(p * (v.size() - 1) + 0.5))];
}

// Polls a request to its end: 0 or the failing leg's answer.
zcore::Status run(GRoute& route) {
  bool done = false;
  for (uint32_t i = 0; i < 1000000; ++i) {
    const zcore::Status s = route.poll(done, 1000);
    if (s != zcore::kOk || done) return s;
  }
  // An ASSERT cannot be used in a function that returns a value, so the failure is recorded and a
  // non-zero status returned.
  ADD_FAILURE() << "the request never ended";
  return 1;
}

// What a found leg must hold; the geometry's length difference (percent)
// into diffs. Where consecutive nodes do not meet, the router's own path is
// checked against the map data: a path that is not linked there is the
// router's (noted in broken, which must stay empty), else a failure.
void check_leg(zcore::GMapDataManager& manager, const GRouteLeg& leg, std::vector<double>& diffs,
               std::string& broken, const std::string& where) {
  uint32_t i = 0;
  std::vector<uint32_t> gaps;
  std::vector<zcore::ElementId> path;
  for (const GRouteNode* n = leg.first_node(); n; n = n->next_node(), ++i) {
    ASSERT_LT(i, leg.elements().size()) << where;
    ASSERT_NE(n->element, nullptr) << where;
    EXPECT_EQ(n->element->id, leg.elements()[i]) << where << " node " << i;
    EXPECT_EQ(n->element_index, static_cast<int32_t>(i)) << where;
    // The path check reads a set direction bit as travel along the element, so a reversed node
    // leaves the bit clear.
    path.push_back({n->element->id.index_word | (n->reversed() ? 0 : zcore::kDirectionBit), n->element->id.qnr});
    if (const GRouteNode* next = n->next_node()) {
      // Ends up to one metre apart count as meeting, which leaves room for rounding.
      if (zcore::distance_m(n->far_end(), next->near_end()) > 1) gaps.push_back(i);
    }
  }
  EXPECT_EQ(i, leg.elements().size()) << where;
  if (!gaps.empty()) {
    const std::string why = zgeo_test::PathCheck(&manager).check(path);
    EXPECT_NE(why, "") << where << ": nodes " << gaps[0] << " and " << gaps[0] + 1 << " do not meet";
    broken += " " + where + " (" + why + ");";
    // A broken chain has no meaningful length, so it stays out of the differences.
    return;
  }
  const double m = geometry_m(leg);
  // In percent of the geometry: 102 m against 100 m gives 2, the most allowed below.
  const double diff = m > 0 ? (static_cast<double>(leg.length_m()) - m) / m * 100 : 0;
  diffs.push_back(std::fabs(diff));
  // One metre off a 20 m leg would already be 5 %, so short legs are recorded but not judged.
  if (m > 50) {
    EXPECT_LE(std::fabs(diff), 2.0) << where << ": " << leg.length_m() << " m against " << m;
  }
}

// The reference's answer for a leg's points.
ReferenceGraph::Answer reference(ReferenceGraph& graph, zcore::GMapDataManager& manager, const PackedGeoCoordinate& a,
                                 const PackedGeoCoordinate& b, uint16_t options) {
  zcore::GRouter query(&manager);
  if (ReferenceGraph::place(query, a, b, options) != zcore::kOk) return {};
  return graph.dijkstra(query);
}

// The length of a reference path measured as a leg measures its route.
uint32_t reference_length(zcore::GMapDataManager& manager, const ReferenceGraph::Answer& answer,
                          const PackedGeoCoordinate& a, const PackedGeoCoordinate& b) {
  zcore::GVector<zcore::ElementId> ids;
  zcore::GVector<uint8_t> directions;
  for (const zcore::ElementId& e : answer.path) {
    ids.push_back(e.segment());
    // build_nodes takes the directions as a separate list with the opposite sense of the element's
    // bit: 0 along the element, 1 against it.
    directions.push_back(e.direction() ? 0 : 1);
  }
  zcore::GVector<zcore::GRoadElement> records;
  if (zcore::load_road_elements(&manager, ids, records, true) != zcore::kOk) return 0;
  GRouteLeg leg(&manager);
  // The points are set before the nodes are built, so this length runs between the same two ends
  // as the routed leg's.
  leg.set_start(a, nullptr, 0, nullptr);
  leg.set_target(b, nullptr);
  // 0 stands for no usable length, and the caller leaves such a leg out of the ratios.
  return leg.build_nodes(ids, records, &directions, nullptr) == zcore::kOk ? leg.length_m() : 0;
}

TEST_F(RouteLegExtractTest, RoutePairsAsRequests) {
  for_each_route_pairs([&](const std::string& extract, zcore::GMapDataManager& manager,
                           const zcore::GGeoRect& bounds, const std::vector<zgeo_fixtures::RoutePair>& pairs) {
    std::map<uint16_t, std::unique_ptr<ReferenceGraph>> graphs;
    // Builds a graph at its first use and keeps it for the extract. In fastest mode it is asked
    // for only when a leg fails, so that graph may never be built.
    auto graph = [&](uint16_t options) -> ReferenceGraph& {
      auto& g = graphs[options];
      if (!g) {
        g = std::make_unique<ReferenceGraph>();
        EXPECT_EQ(zgeo_test::build_reference(*g, manager, bounds, pairs[0], options), zcore::kOk);
      }
      return *g;
    };
    std::vector<double> diffs, shortest_ratio;
    uint32_t found_legs = 0, explained = 0;
    std::string unextracted, broken;
    for (uint16_t options : {uint16_t{0}, zcore::router_option::kShortest}) {
      for (uint32_t waypoints : {2u, 3u}) {
        // Leaves three passes: fastest with two and with three waypoints, and shortest with two.
        if (options && waypoints == 3) continue;
        for (size_t i = 0; i < pairs.size(); ++i) {
          const std::string where = extract + " pair " + std::to_string(i) + " (" + std::to_string(waypoints) +
                                    " waypoints, options " + std::to_string(options) + ")";
          std::vector<PackedGeoCoordinate> points{pairs[i].a, pairs[i].b};
          // The third waypoint is the start of the next pair; the last pair wraps round to pair 0.
          if (waypoints == 3) points.push_back(pairs[(i + 1) % pairs.size()].a);
          GRoute route(&manager);
          EXPECT_EQ(route.set_options(options), zcore::kOk);
          for (uint32_t k = 0; k < points.size(); ++k) route.set_waypoint(k, points[k], nullptr);
          const zcore::Status s = run(route);
          // The legs are read even when the request failed, because those before the failing leg
          // may hold routes.
          for (uint32_t k = 0; k < route.leg_count(); ++k) {
            const GRouteLeg& leg = *route.get_leg(k);
            if (leg.first_node()) {
              ++found_legs;
              check_leg(manager, leg, diffs, broken, where + " leg " + std::to_string(k));
              if (options) {
                const ReferenceGraph::Answer ref = reference(graph(options), manager, points[k], points[k + 1],
                                                             options);
                const uint32_t ref_m = ref.connected() ? reference_length(manager, ref, points[k], points[k + 1]) : 0;
                // The ratio is collected for the printout and not asserted.
                if (ref_m > 0) shortest_ratio.push_back(static_cast<double>(leg.length_m()) / ref_m);
              }
              continue;
            }
            if (s == zcore::kOk) {
              // the router ended with a route whose extraction gave no
              // elements: a finished, empty leg
              unextracted += " " + where + " leg " + std::to_string(k) + ";";
              break;
            }
            // no route: the reference must agree that the points do not connect
            const ReferenceGraph::Answer ref = reference(graph(options), manager, points[k], points[k + 1], options);
            EXPECT_FALSE(ref.connected()) << where << " leg " << k << ": result code " << leg.result_code();
            ++explained;
            break;  // a failed leg ends the request
          }
        }
      }
    }
    std::printf("[ route legs ] %s: %u legs found, %u failures the reference explains; |length - geometry| "
                "median %.3f %%, p95 %.3f %%, max %.3f %%; shortest mode, leg over reference: median %.4f, "
                "p95 %.4f, min %.4f, max %.4f over %zu legs\n",
                extract.c_str(), found_legs, explained, percentile(diffs, 0.5), percentile(diffs, 0.95),
                percentile(diffs, 1), percentile(shortest_ratio, 0.5), percentile(shortest_ratio, 0.95),
                percentile(shortest_ratio, 0), percentile(shortest_ratio, 1), shortest_ratio.size());
    std::printf("[ route legs ] %s: legs found by the router with nothing extracted:%s\n", extract.c_str(),
                unextracted.empty() ? " none" : unextracted.c_str());
    std::printf("[ route legs ] %s: router paths not linked at a junction:%s\n", extract.c_str(),
                broken.empty() ? " none" : broken.c_str());
    // Counted over all three passes of the extract, not per mode.
    EXPECT_GE(found_legs, 300u);
    EXPECT_TRUE(unextracted.empty()) << "routes found whose extraction gave no elements";
    EXPECT_TRUE(broken.empty()) << "router paths not linked at a junction";
  });
}

}  // namespace
