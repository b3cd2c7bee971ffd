// The link tables kept between route searches: a search on a warm cache
// finds what a search on a cold one finds, and a change of map data (a new
// manager, a second manager, the process-wide reset) never hands out a
// table decoded from the data before. The grids of different seeds share
// their quads, so a stale table would be found and read.
#include <gtest/gtest.h>

#include <random>

#include "common/core/ProcessState.h"
#include "routing/costs/RouterOptions.h"
#include "routing/networks/NetworkReadBack.h"
#include "routing/search/RouteRun.h"
#include "routing/store/LinkTableCache.h"

namespace {

using zcore::LinkTableCache;
using zcore::PackedGeoCoordinate;
namespace opt = zcore::router_option;

using zgeo_test::same_run;

class LinkTableCacheTest : public zgeo_test::WrittenNetworkTest {
 protected:
  static zgeo_fixtures::GridNetworkSpec grid(uint32_t seed) {
    zgeo_fixtures::GridNetworkSpec spec;
    spec.size = 9;
    spec.seed = seed;
    return spec;
  }
  // Query points spread over the grid of `spec`.
  static std::vector<std::pair<PackedGeoCoordinate, PackedGeoCoordinate>> pairs(uint32_t n) {
    const zgeo_fixtures::GridNetworkSpec spec = grid(1);
    const PackedGeoCoordinate corner{spec.col << 18, spec.row << 18};
    const uint32_t span = (spec.size - 1) * spec.spacing;
    std::mt19937 random(11);
    auto at = [&](uint32_t origin) { return origin + static_cast<uint32_t>(random() % span); };
    std::vector<std::pair<PackedGeoCoordinate, PackedGeoCoordinate>> out;
    for (uint32_t i = 0; i < n; ++i) {
      const PackedGeoCoordinate a{at(corner.x), at(corner.y)};
      const PackedGeoCoordinate b{at(corner.x), at(corner.y)};
      out.push_back({a, b});
    }
    return out;
  }
  static zgeo_test::RouteRun run(zcore::GRouter& router, const std::pair<PackedGeoCoordinate, PackedGeoCoordinate>& p,
                                 uint16_t options) {
    router.release_search();
    return zgeo_test::start_and_run(router, p.first, p.second, options);
  }
  // The same query on a fresh router over an emptied cache.
  static zgeo_test::RouteRun cold(zcore::GMapDataManager& m,
                                  const std::pair<PackedGeoCoordinate, PackedGeoCoordinate>& p, uint16_t options) {
    LinkTableCache::process().clear();
    zcore::GRouter router(&m);
    return run(router, p, options);
  }
};

TEST_F(LinkTableCacheTest, WarmSearchesFindTheRoutesOfColdOnes) {
  ASSERT_EQ(open(zgeo_fixtures::RoadNetworkWriter::generate(grid(3))), zcore::kOk);
  for (uint16_t options : {uint16_t{0}, opt::kShortest, opt::kPedestrian}) {
    SCOPED_TRACE(testing::Message() << "options " << options);
    const auto queries = pairs(24);
    std::vector<zgeo_test::RouteRun> fresh;
    for (const auto& p : queries) fresh.push_back(cold(*manager, p, options));
    // One router for every query, over the tables the queries before kept.
    LinkTableCache::process().clear();
    const uint64_t hits = LinkTableCache::process().hits();
    zcore::GRouter router(manager.get());
    uint32_t found = 0;
    for (size_t i = 0; i < queries.size(); ++i) {
      const zgeo_test::RouteRun warm = run(router, queries[i], options);
      EXPECT_TRUE(same_run(warm, fresh[i])) << "pair " << i;
      // A fresh store over the kept tables.
      zcore::GRouter other(manager.get());
      EXPECT_TRUE(same_run(run(other, queries[i], options), fresh[i])) << "pair " << i << ", fresh store";
      found += (warm.flags & zcore::route_status::kFound) != 0;
    }
    EXPECT_GT(found, queries.size() / 4);
    EXPECT_GT(LinkTableCache::process().hits(), hits);
    EXPECT_GT(LinkTableCache::process().size(), 0u);
  }
}

TEST_F(LinkTableCacheTest, ChangedMapDataIsNotReadFromKeptTables) {
  enum class Change { kNewManager, kSecondManager, kProcessReset };
  const struct {
    const char* what;
    Change change;
  } cases[] = {{"a new manager on other data", Change::kNewManager},
               {"a second manager alive beside the first", Change::kSecondManager},
               {"the process-wide reset", Change::kProcessReset}};
  const auto queries = pairs(12);
  for (const auto& c : cases) {
    SCOPED_TRACE(c.what);
    LinkTableCache::process().clear();
    ASSERT_EQ(open(zgeo_fixtures::RoadNetworkWriter::generate(grid(1))), zcore::kOk);
    {
      zcore::GRouter router(manager.get());
      for (const auto& p : queries) run(router, p, 0);
    }
    ASSERT_GT(LinkTableCache::process().size(), 0u);
    std::unique_ptr<zcore::GMapDataManager> first;
    uint32_t differing = 0;
    switch (c.change) {
      case Change::kNewManager:
        manager.reset();
        EXPECT_EQ(LinkTableCache::process().size(), 0u);
        ASSERT_EQ(open(zgeo_fixtures::RoadNetworkWriter::generate(grid(2))), zcore::kOk);
        break;
      case Change::kSecondManager:
        first = std::move(manager);
        ASSERT_EQ(open(zgeo_fixtures::RoadNetworkWriter::generate(grid(2))), zcore::kOk);
        break;
      case Change::kProcessReset:
        zcore::reset_process_state();
        EXPECT_EQ(LinkTableCache::process().size(), 0u);
        break;
    }
    std::vector<zgeo_test::RouteRun> warm;
    {
      zcore::GRouter router(manager.get());
      for (const auto& p : queries) warm.push_back(run(router, p, 0));
    }
    for (size_t i = 0; i < queries.size(); ++i) {
      const zgeo_test::RouteRun fresh = cold(*manager, queries[i], 0);
      EXPECT_TRUE(same_run(warm[i], fresh)) << "pair " << i;
    }
    if (first) {
      // Back on the first manager: its tables are decoded again, and the
      // two grids route differently, so reading the other's would show.
      {
        zcore::GRouter again(first.get());
        for (size_t i = 0; i < queries.size(); ++i) {
          const zgeo_test::RouteRun back = run(again, queries[i], 0);
          EXPECT_TRUE(same_run(back, cold(*first, queries[i], 0))) << "pair " << i;
          differing += !same_run(back, warm[i]);
        }
      }
      EXPECT_GT(differing, 0u);
      first.reset();
    }
    manager.reset();
  }
}

}  // namespace
