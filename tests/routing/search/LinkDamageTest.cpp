// Byte flips in the link package of a quad on a route: the search routes
// around the quad or ends exhausted, and a route it finds still runs from
// the start to the target element; never a crash, a hang or a read out of
// bounds (the sanitizer builds run this).
#include <gtest/gtest.h>

#include <random>
#include <set>

#include "routing/networks/NetworkReadBack.h"
#include "routing/reference/WrittenGrid.h"
#include "routing/search/RouteRun.h"

namespace {

using zcore::ElementId;
namespace st = zcore::route_status;

class LinkDamageTest : public zgeo_test::WrittenNetworkTest {
 protected:
  // Opens the network with `flips` random bytes of quad q's link package
  // flipped (none for q 0).
  void open_damaged(const zgeo_fixtures::RoadNetworkWriter& net, uint32_t q, uint32_t flips, uint32_t seed) {
    zgeo_fixtures::QNodeTree tree;
    net.write(tree);
    std::mt19937 random(seed);
    if (q) {
      for (zgeo_fixtures::PackageSpec& p : tree.node(q).packages) {
        if (p.id != 69 || p.body.empty()) continue;
        for (uint32_t k = 0; k < flips; ++k) p.body[random() % p.body.size()] ^= static_cast<uint8_t>(1 + random() % 255);
      }
    }
    manager.reset();
    zcore::reset_process_state();
    manager = std::make_unique<zcore::GMapDataManager>();
    ASSERT_EQ(init(*manager, net.header(), tree), zcore::kOk);
  }
};

TEST_F(LinkDamageTest, FlippedLinkBytesOnTheRouteRouteAroundOrExhaust) {
  zgeo_fixtures::GridNetworkSpec spec;
  spec.size = 9;
  const zgeo_fixtures::RoadNetworkWriter writer = zgeo_fixtures::RoadNetworkWriter::generate(spec);
  std::vector<ElementId> streets;
  for (const zgeo_fixtures::RoadSpec& r : writer.roads())
    if (r.direction == 3 && r.id.package() == 59) streets.push_back(r.id);
  const ElementId s = streets.front(), t = streets.back();
  open_damaged(writer, 0, 0, 0);
  const zcore::PackedGeoCoordinate a = zgeo_test::middle(*manager, s), b = zgeo_test::middle(*manager, t);
  std::set<uint32_t> quads;
  {
    zcore::GRouter router(manager.get());
    ASSERT_EQ(router.start(a, b, 0, false, &s, &t, 0, nullptr, nullptr, nullptr, nullptr), zcore::kOk);
    const zgeo_test::RouteRun run = zgeo_test::run_route(router, 1000);
    ASSERT_TRUE(run.flags & st::kFound);
    for (const ElementId& e : run.path) quads.insert(e.qnr);
  }
  ASSERT_GE(quads.size(), 3u);
  uint32_t around = 0, exhausted = 0, refused = 0;
  for (uint32_t q : quads) {
    for (uint32_t seed = 1; seed <= 12; ++seed) {
      SCOPED_TRACE(testing::Message() << "quad " << std::hex << q << std::dec << ", seed " << seed);
      open_damaged(writer, q, 1 + seed % 4, seed);
      zcore::GRouter router(manager.get());
      const zcore::Status started = router.start(a, b, 0, false, &s, &t, 0, nullptr, nullptr, nullptr, nullptr);
      if (started != zcore::kOk) {
        // the start or target quad's own links unreadable
        EXPECT_EQ(started, zcore::kRouteNotLocal);
        ++refused;
        continue;
      }
      uint32_t steps = 0;
      while (router.step(1000) && steps < 1000) ++steps;
      ASSERT_LT(steps, 1000u) << "the search ends";
      const uint32_t flags = router.result_flags();
      if (flags & st::kFound) {
        const zgeo_test::RouteRun run = zgeo_test::run_route(router, 1000);
        ASSERT_FALSE(run.path.empty());
        EXPECT_TRUE(zcore::same_segment(run.path.front(), s));
        EXPECT_TRUE(zcore::same_segment(run.path.back(), t));
        ++around;
      } else {
        EXPECT_TRUE(flags & (st::kExhausted | st::kSearchLimit)) << std::hex << flags;
        ++exhausted;
      }
    }
  }
  RecordProperty("outcomes", "routed " + std::to_string(around) + ", exhausted " + std::to_string(exhausted) +
                                 ", refused at start " + std::to_string(refused));
  EXPECT_GT(around, 0u);
}

}  // namespace
