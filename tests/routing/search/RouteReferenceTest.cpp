// The route search against the exact reference on generated grids: the
// same pairs connected, every route a valid chain, the pedestrian optimum
// met, and the route independent of the step budget.
//
// Known differences: the search closes an element in one direction of a
// search whatever way it was travelled, and its car heuristic is not
// admissible, so car routes are good, not optimal. Routes that climbed to
// the coarser highway networks are chains of level-14 edges all the same.
#include <gtest/gtest.h>

#include <algorithm>
#include <random>

#include "common/geometry/Qnr.h"
#include "fixtures/ReferenceGraph.h"
#include "mapdata/roads/GSegmentGeometryReader.h"
#include "routing/costs/RouterOptions.h"
#include "routing/edges/EdgeNetwork.h"
#include "routing/reference/PathCheck.h"
#include "routing/reference/WrittenGrid.h"
#include "routing/search/RouteRun.h"

namespace {

using zgeo_test::box_of;
using zgeo_test::middle;

using zcore::ElementId;
using zcore::PackedGeoCoordinate;
using zgeo_fixtures::ReferenceGraph;
namespace st = zcore::route_status;
namespace opt = zcore::router_option;



// A car route on a generated grid.
struct GridQuery {
  uint32_t seed, size;
  uint16_t options;
  ElementId start, target;
};

class RouteReferenceTest : public zgeo_test::WrittenNetworkTest {
 protected:
  // The generated grid of a seed and size, opened in place of the last (no
  // manager when it does not open).
  zgeo_fixtures::RoadNetworkWriter open_grid(uint32_t seed, uint32_t size) {
    manager.reset();
    zgeo_fixtures::GridNetworkSpec spec;
    spec.size = size;
    spec.seed = seed;
    zgeo_fixtures::RoadNetworkWriter writer = zgeo_fixtures::RoadNetworkWriter::generate(spec);
    if (open(writer) != zcore::kOk) {
      ADD_FAILURE() << "the grid of seed " << seed << " does not open";
      manager.reset();
    }
    return writer;
  }
  // Each query's route is a chain of the reference's level-14 edges and of
  // the map data's links.
  void expect_valid_routes(const GridQuery* queries, size_t count);
};

TEST_F(RouteReferenceTest, GeneratedGridsAgainstTheReference) {
  struct Mode {
    const char* what;
    uint16_t options;
  } modes[] = {{"fastest", 0}, {"shortest", opt::kShortest}, {"on foot", opt::kPedestrian}};
  uint32_t pedestrian_exact = 0, pedestrian_total = 0, invalid = 0, routes = 0, off_graph = 0;
  for (uint32_t seed : {1u, 2u, 3u, 4u}) {
    const zgeo_fixtures::RoadNetworkWriter writer = open_grid(seed, 9);
    ASSERT_TRUE(manager);
    zgeo_fixtures::GridNetworkSpec spec;  // the corner the grid starts from
    for (const Mode& mode : modes) {
      SCOPED_TRACE(testing::Message() << "seed " << seed << ", " << mode.what);
      const PackedGeoCoordinate corner{spec.col << 18, spec.row << 18};
      zcore::GRouter base(manager.get());
      ASSERT_EQ(base.prepare(corner, {corner.x + 4 * spec.spacing, corner.y + 4 * spec.spacing}, mode.options),
                zcore::kOk);
      ReferenceGraph graph;
      ASSERT_EQ(graph.build(base, *manager, box_of(writer)), zcore::kOk);
      std::mt19937 random(seed * 7 + mode.options);
      zgeo_test::PathCheck check(manager.get());
      uint32_t found = 0;
      for (uint32_t k = 0; k < 30; ++k) {
        const ElementId s = graph.element_of(random() % graph.vertex_count()).segment();
        const ElementId t = graph.element_of(random() % graph.vertex_count()).segment();
        const PackedGeoCoordinate a = middle(*manager, s), b = middle(*manager, t);
        zcore::GRouter query(manager.get());
        if (ReferenceGraph::place(query, a, b, mode.options, &s, &t) != zcore::kOk) continue;
        const ReferenceGraph::Answer best = graph.dijkstra(query);
        std::vector<zgeo_test::RouteRun> runs;
        for (uint32_t budget : {1u, 1000u, zcore::GRouter::kUnbounded}) {
          zcore::GRouter router(manager.get());
          ASSERT_EQ(router.start(a, b, mode.options, false, &s, &t, 0, nullptr, nullptr, nullptr, nullptr), zcore::kOk);
          runs.push_back(zgeo_test::run_route(router, budget));
          if (budget == 1000 && mode.options == opt::kPedestrian && best.connected() &&
              (runs.back().flags & st::kFound) && !(runs.back().flags & st::kSameElement)) {
            ++pedestrian_total;
            EXPECT_GE(router.last_settled_cost(), best.cost) << "pair " << k;
            if (router.last_settled_cost() == best.cost) ++pedestrian_exact;
          }
        }
        const zgeo_test::RouteRun& run = runs[1];
        EXPECT_EQ(runs[0].path, run.path) << "pair " << k << ": budget 1";
        EXPECT_EQ(runs[2].path, run.path) << "pair " << k << ": unbounded";
        if (!best.connected()) {
          EXPECT_EQ(run.flags & (st::kFound | st::kExhausted), st::kExhausted) << "pair " << k;
          continue;
        }
        ASSERT_EQ(run.flags & (st::kFound | st::kExhausted), st::kFound) << "pair " << k;
        ++found;
        if (run.flags & st::kSameElement) continue;
        uint64_t priced = 0;
        const std::string fault = graph.chain_fault(run.path, &priced);
        if (fault.empty()) {
          // priced as the query prices it: never below the optimum, on foot at it
          EXPECT_GE(priced, best.cost) << "pair " << k;
          if (mode.options == opt::kPedestrian) {
            EXPECT_EQ(priced, best.cost) << "pair " << k;
          }
        }
        off_graph += !fault.empty();
        EXPECT_EQ(fault, "") << "pair " << k << ": off the reference's edges";
        if (mode.options != opt::kPedestrian) ++routes;
        // on foot one-way roads are walked both ways
        if (mode.options != opt::kPedestrian) {
          const std::string why = check.check(run.path);
          if (!why.empty()) ++invalid;
          EXPECT_EQ(why, "") << "pair " << k << ": off the map data's links";
        }
        EXPECT_TRUE(zcore::same_segment(run.path.front(), s));
        EXPECT_TRUE(zcore::same_segment(run.path.back(), t));
      }
      EXPECT_GT(found, 10u);
    }
  }
  RecordProperty("pedestrian_exact", std::to_string(pedestrian_exact) + "/" + std::to_string(pedestrian_total));
  EXPECT_EQ(pedestrian_exact, pedestrian_total);
  // Every route, also over the coarser networks, keeps to the level-14 links.
  RecordProperty("off_the_reference", std::to_string(off_graph));
  EXPECT_EQ(off_graph, 0u);
  RecordProperty("invalid_car_routes", std::to_string(invalid) + "/" + std::to_string(routes));
  EXPECT_EQ(invalid, 0u);
  EXPECT_GT(routes, 150u);
}

void RouteReferenceTest::expect_valid_routes(const GridQuery* queries, size_t count) {
  for (size_t i = 0; i < count; ++i) {
    const GridQuery& c = queries[i];
    SCOPED_TRACE(testing::Message() << "seed " << c.seed << ", size " << c.size << ", options " << c.options);
    const zgeo_fixtures::RoadNetworkWriter writer = open_grid(c.seed, c.size);
    ASSERT_TRUE(manager);
    const PackedGeoCoordinate a = middle(*manager, c.start), b = middle(*manager, c.target);
    zcore::GRouter base(manager.get());
    ASSERT_EQ(base.prepare(a, b, c.options), zcore::kOk);
    ReferenceGraph graph;
    ASSERT_EQ(graph.build(base, *manager, box_of(writer)), zcore::kOk);
    zcore::GRouter query(manager.get());
    ASSERT_EQ(ReferenceGraph::place(query, a, b, c.options, &c.start, &c.target), zcore::kOk);
    ASSERT_TRUE(graph.dijkstra(query).connected());
    zcore::GRouter router(manager.get());
    ASSERT_EQ(router.start(a, b, c.options, false, &c.start, &c.target, 0, nullptr, nullptr, nullptr, nullptr),
              zcore::kOk);
    const zgeo_test::RouteRun run = zgeo_test::run_route(router, 1000);
    ASSERT_EQ(run.flags & (st::kFound | st::kExhausted), st::kFound);
    EXPECT_EQ(zgeo_test::PathCheck(manager.get()).check(run.path), "");
    EXPECT_EQ(graph.chain_fault(run.path), "");
  }
}

// Many more grids, car routes only, against the map data's links: every
// route keeps to them (a fault shows in some 2 of 1,000 routes).
TEST_F(RouteReferenceTest, CarRoutesOnManyGridsKeepToTheLinks) {
  uint32_t routes = 0;
  for (uint32_t seed = 5; seed <= 34; ++seed) {
    const zgeo_fixtures::RoadNetworkWriter writer = open_grid(seed, 9);
    ASSERT_TRUE(manager);
    zgeo_test::PathCheck check(manager.get());
    for (uint16_t options : {uint16_t{0}, opt::kShortest}) {
      std::mt19937 random(seed * 7 + options);
      for (uint32_t k = 0; k < 60; ++k) {
        const ElementId s = writer.roads()[random() % writer.roads().size()].id;
        const ElementId t = writer.roads()[random() % writer.roads().size()].id;
        zcore::GRouter router(manager.get());
        if (router.start(middle(*manager, s), middle(*manager, t), options, false, &s, &t, 0, nullptr, nullptr,
                         nullptr, nullptr) != zcore::kOk)
          continue;
        const zgeo_test::RouteRun run = zgeo_test::run_route(router, 1000);
        if (!(run.flags & st::kFound) || (run.flags & st::kSameElement)) continue;
        ++routes;
        EXPECT_EQ(check.check(run.path), "") << "seed " << seed << ", options " << options << ", pair " << k;
      }
    }
  }
  EXPECT_GT(routes, 2500u);
}

// Routes where the search reopened a closed one-way element from its far
// end, a way it was never driven: each element stays driven the way it was
// settled.
TEST_F(RouteReferenceTest, ReopeningKeepsTheWayAnElementWasDriven) {
  const GridQuery queries[] = {
      {18, 9, 0, {0x35000001, 0x15dc1f42}, {0x3b00000d, 0x15dc5f40}},
      {43, 9, 0, {0x3b00000b, 0x15dc5f40}, {0x3b00000f, 0x15dc5f41}},
      {132, 9, 0, {0x35000004, 0x15dc1f40}, {0x38000003, 0x15dc5f41}},
      {139, 9, 0, {0x3b00000e, 0x15dc1f41}, {0x35000002, 0x15dc5f42}},
      {38, 14, 0, {0x38000003, 0x15dc1f41}, {0x35000001, 0x15dcdf42}},
  };
  expect_valid_routes(queries, std::size(queries));
}

// Routes the backward search reached over an approach whose through paths
// all end off the way it came, because it followed the forward search's
// links from elements that search had settled first: it follows its own.
TEST_F(RouteReferenceTest, TheBackwardSearchJudgesThroughPathsByItsOwnChain) {
  const GridQuery queries[] = {
      {16, 9, opt::kShortest, {0x35000001, 0x15dc1f40}, {0x35000001, 0x15dc5f41}},
      {27, 9, opt::kShortest, {0x35000000, 0x15dc9f41}, {0x35000007, 0x15dc1f41}},
      {9, 9, 0, {0x38000005, 0x15dc1f41}, {0x3b000007, 0x15dc5f41}},
      {11, 9, 0, {0x35000001, 0x15dc1f40}, {0x38000002, 0x15dc1f41}},
      {54, 9, 0, {0x38000002, 0x15dc1f40}, {0x35000008, 0x15dc5f40}},
  };
  expect_valid_routes(queries, std::size(queries));
}

}  // namespace
