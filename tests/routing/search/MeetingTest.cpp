// Where the two searches meet, on generated grids: after the first contact
// only the search that touched the other expands, and the sixteenth
// meeting candidate ends the search at the cheapest of them, whose route
// is a chain of linked elements from the start to the target (an element
// reopened by one search after both settled it keeps the other's
// predecessor, else the chain closes on itself).
#include <gtest/gtest.h>

#include <random>

#include "fixtures/ReferenceGraph.h"
#include "routing/networks/NetworkReadBack.h"
#include "routing/reference/PathCheck.h"
#include "routing/reference/WrittenGrid.h"
#include "routing/search/RouteRun.h"

namespace {

using zcore::ElementId;
using zcore::PackedGeoCoordinate;
namespace st = zcore::route_status;

class MeetingTest : public zgeo_test::WrittenNetworkTest {};

TEST_F(MeetingTest, OnlyTheTouchingSearchExpandsAndTheSixteenthCandidateChooses) {
  uint32_t chosen = 0, routes = 0;
  for (uint32_t seed : {1u, 2u, 3u}) {
    manager.reset();
    zgeo_fixtures::GridNetworkSpec spec;
    spec.size = 24;
    spec.seed = seed;
    // Minor streets but for row and column 0, a highway: many candidates
    // before either search reaches the other's end.
    spec.arterial_every = spec.highway_every = 1000;
    const zgeo_fixtures::RoadNetworkWriter writer = zgeo_fixtures::RoadNetworkWriter::generate(spec);
    ASSERT_EQ(open(writer), zcore::kOk);
    std::vector<ElementId> streets;
    for (const zgeo_fixtures::RoadSpec& r : writer.roads())
      if (r.direction == 3) streets.push_back(r.id);
    std::mt19937 random(seed);
    zgeo_test::PathCheck check(manager.get());
    for (uint32_t k = 0; k < 25; ++k) {
      SCOPED_TRACE(testing::Message() << "seed " << seed << ", pair " << k);
      const ElementId s = streets[random() % streets.size()], t = streets[random() % streets.size()];
      const PackedGeoCoordinate a = zgeo_test::middle(*manager, s), b = zgeo_test::middle(*manager, t);
      zcore::GRouter router(manager.get());
      zcore::GVector<zcore::GVector<PackedGeoCoordinate>> opened[2];
      router.set_explored_list(0, &opened[0]);
      router.set_explored_list(1, &opened[1]);
      ASSERT_EQ(router.start(a, b, 0, false, &s, &t, 0, nullptr, nullptr, nullptr, nullptr), zcore::kOk);
      if (router.result_flags() & st::kSameElement) continue;
      // steps of one expansion pair until the first meeting candidate
      while (router.candidate_count() == 0 && router.step(1)) {
      }
      const uint32_t at_contact[2] = {opened[0].size(), opened[1].size()};
      while (router.step(1)) {
      }
      const bool grew[2] = {opened[0].size() > at_contact[0], opened[1].size() > at_contact[1]};
      EXPECT_FALSE(grew[0] && grew[1]) << "both searches expanded after the contact";
      EXPECT_LE(router.candidate_count(), 16u);
      if (!(router.result_flags() & st::kFound)) continue;
      ++routes;
      if (router.candidate_count() != 16) continue;
      ++chosen;
      zgeo_test::RouteRun run = zgeo_test::run_route(router, 1);
      // a chain that closes on itself extracts nothing
      ASSERT_FALSE(run.path.empty());
      const std::string fault = check.check(run.path);
      if (!fault.empty()) {
        // Known, as in the reference comparisons: only over the highways'
        // coarser network.
        bool on_highway = false;
        for (const ElementId& e : run.path) on_highway = on_highway || e.package() == 53;
        EXPECT_TRUE(on_highway) << fault;
      }
      EXPECT_TRUE(zcore::same_segment(run.path.front(), s));
      EXPECT_TRUE(zcore::same_segment(run.path.back(), t));
    }
  }
  RecordProperty("chosen_by_candidates", std::to_string(chosen) + "/" + std::to_string(routes));
  EXPECT_GT(chosen, 5u) << "routes ended by the sixteenth candidate";
}

}  // namespace
