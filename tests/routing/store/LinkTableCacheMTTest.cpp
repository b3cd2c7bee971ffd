// The kept link tables dropped from another thread while a search runs, as
// the manager's data-change hook may do (a header installed from poll on
// any thread): the searches find the routes of searches on a cold cache,
// and ThreadSanitizer watches the cache's lock and use counts. One search
// runs at a time; only the drops come from the second thread.
#include <gtest/gtest.h>

#include <atomic>
#include <thread>

#include "routing/networks/NetworkReadBack.h"
#include "routing/search/RouteRun.h"
#include "routing/store/LinkTableCache.h"

namespace {

using zcore::LinkTableCache;
using zcore::PackedGeoCoordinate;

class LinkTableCacheMT : public zgeo_test::WrittenNetworkTest {};

TEST_F(LinkTableCacheMT, TablesDroppedWhileASearchRuns) {
  zgeo_fixtures::GridNetworkSpec spec;
  spec.size = 9;
  spec.seed = 5;
  ASSERT_EQ(open(zgeo_fixtures::RoadNetworkWriter::generate(spec)), zcore::kOk);
  const PackedGeoCoordinate corner{spec.col << 18, spec.row << 18};
  std::vector<std::pair<PackedGeoCoordinate, PackedGeoCoordinate>> queries;
  for (uint32_t i = 0; i < 8; ++i)
    queries.push_back({{corner.x + i * spec.spacing / 2, corner.y + spec.spacing / 3},
                       {corner.x + 7 * spec.spacing - i * spec.spacing / 3, corner.y + 6 * spec.spacing}});
  auto route = [&](const std::pair<PackedGeoCoordinate, PackedGeoCoordinate>& p) {
    zcore::GRouter router(manager.get());
    if (router.start(p.first, p.second, 0, false, nullptr, nullptr, 0, nullptr, nullptr, nullptr, nullptr) !=
        zcore::kOk)
      return std::vector<zcore::ElementId>{};
    return zgeo_test::run_route(router, 50).path;
  };
  std::vector<std::vector<zcore::ElementId>> cold;
  for (const auto& p : queries) {
    LinkTableCache::process().clear();
    cold.push_back(route(p));
  }
  std::atomic<bool> done{false};
  std::thread dropper([&] {
    while (!done.load()) {
      LinkTableCache::process().forget(manager.get());
      std::this_thread::yield();
    }
  });
  uint32_t found = 0;
  for (int round = 0; round < 3; ++round)
    for (size_t i = 0; i < queries.size(); ++i) {
      const std::vector<zcore::ElementId> path = route(queries[i]);
      EXPECT_EQ(path, cold[i]) << "pair " << i;
      found += !path.empty();
    }
  done.store(true);
  dropper.join();
  EXPECT_GT(found, 0u);
}

}  // namespace
