// The graph store a search with option 0x1000 leaves parked at its release:
// the parked store holds the search's QEntries, the router's own store is
// left empty and its next search finds what the first found, and the next
// start of any router, the process-wide reset and a router gone before its
// manager all end the parked store safely.
#include <gtest/gtest.h>

#include <vector>

#include "common/core/ProcessState.h"
#include "routing/costs/RouterOptions.h"
#include "routing/networks/NetworkReadBack.h"
#include "routing/search/RouteRun.h"

namespace {

using zcore::PackedGeoCoordinate;
using zcore::QEntryStorage;
using zgeo_test::RouteRun;
namespace opt = zcore::router_option;
namespace st = zcore::route_status;

class StoreParkingTest : public zgeo_test::WrittenNetworkTest {
 protected:
  void SetUp() override {
    WrittenNetworkTest::SetUp();
    zgeo_fixtures::GridNetworkSpec spec;
    spec.size = 9;
    spec.seed = 5;
    ASSERT_EQ(open(zgeo_fixtures::RoadNetworkWriter::generate(spec)), zcore::kOk);
    // Across the grid, over several quads, between points nearest to minor
    // roads (the highways and arterials lie on every fourth and second
    // line), so that a route on foot may start and end there too.
    const uint32_t x = spec.col << 18, y = spec.row << 18, s = spec.spacing;
    from = {x + s + s / 2, y + s + s * 3 / 10};
    to = {x + 6 * s + s / 2, y + 7 * s - s * 3 / 10};
  }
  RouteRun search(zcore::GRouter& router, uint16_t options) {
    return zgeo_test::start_and_run(router, from, to, options);
  }
  // The routing qnrs of a store's QEntries in store order (the dummy
  // QEntry 0 left out).
  static std::vector<uint32_t> quads(const QEntryStorage& store) {
    std::vector<uint32_t> out;
    for (uint32_t i = 1; i < store.count(); ++i) out.push_back(store.entry(i)->qnr());
    return out;
  }
  PackedGeoCoordinate from, to;
};

TEST_F(StoreParkingTest, ReleaseParksTheStoreWithTheOptionOnly) {
  const struct {
    const char* what;
    uint16_t options;
    bool parks;
  } cases[] = {
      {"fastest", 0, false},
      {"shortest", opt::kShortest, false},
      {"fastest, parked", opt::kParkGraphStore, true},
      {"shortest, parked", opt::kParkGraphStore | opt::kShortest, true},
      {"on foot, parked", opt::kParkGraphStore | opt::kPedestrian, true},
  };
  for (const auto& c : cases) {
    SCOPED_TRACE(c.what);
    zcore::GRouter router(manager.get());
    const RouteRun first = search(router, c.options);
    ASSERT_EQ(first.flags & (st::kFound | st::kExhausted), st::kFound) << "flags " << first.flags;
    ASSERT_GT(first.path.size(), 8u);
    const std::vector<uint32_t> searched = quads(router.store());
    ASSERT_GT(searched.size(), 2u);

    router.release_search();
    const QEntryStorage* parked = QEntryStorage::parked();
    if (c.parks) {
      ASSERT_NE(parked, nullptr);
      EXPECT_EQ(quads(*parked), searched);
      EXPECT_EQ(router.store().count(), 0u);
      EXPECT_EQ(router.store().find({0, searched.front()}), nullptr);
    } else {
      EXPECT_EQ(parked, nullptr);
      EXPECT_EQ(quads(router.store()), searched);  // kept until the next start
    }
    // The next search on the emptied store finds the same route, and its
    // start destroyed the parked store.
    const RouteRun second = search(router, c.options);
    EXPECT_EQ(QEntryStorage::parked(), nullptr);
    EXPECT_TRUE(zgeo_test::same_run(second, first));
    EXPECT_EQ(quads(router.store()), searched);
    router.release_search();
    EXPECT_EQ(QEntryStorage::parked() != nullptr, c.parks);
    QEntryStorage::destroy_parked();
  }
}

TEST_F(StoreParkingTest, AnyRoutersStartDestroysTheParkedStore) {
  const PackedGeoCoordinate far_east{from.x + (60u << 18), from.y};
  const struct {
    const char* what;
    PackedGeoCoordinate target;
    uint16_t options;
    zcore::Status started;
  } cases[] = {
      {"a search", to, 0, zcore::kOk},
      {"a start refused at once (on foot over 50 km)", far_east, opt::kPedestrian, st::kPedestrianTooFar},
  };
  for (const auto& c : cases) {
    SCOPED_TRACE(c.what);
    zcore::GRouter parking(manager.get());
    const RouteRun parked_run = search(parking, opt::kParkGraphStore);
    ASSERT_EQ(parked_run.flags & st::kFound, st::kFound);
    parking.release_search();
    ASSERT_NE(QEntryStorage::parked(), nullptr);

    zcore::GRouter other(manager.get());
    EXPECT_EQ(other.start(from, c.target, c.options, false, nullptr, nullptr, 0, nullptr, nullptr, nullptr, nullptr),
              c.started);
    EXPECT_EQ(QEntryStorage::parked(), nullptr);
    if (c.started == zcore::kOk) {
      EXPECT_EQ(zgeo_test::run_route(other, 1000).flags & st::kFound, st::kFound);
    }
    // The router that parked searches on as before beside the other.
    EXPECT_TRUE(zgeo_test::same_run(search(parking, opt::kParkGraphStore), parked_run));
  }
}

TEST_F(StoreParkingTest, TheProcessWideResetDestroysTheParkedStore) {
  zcore::GRouter router(manager.get());
  const RouteRun first = search(router, opt::kParkGraphStore);
  router.release_search();
  ASSERT_NE(QEntryStorage::parked(), nullptr);
  zcore::reset_process_state();
  EXPECT_EQ(QEntryStorage::parked(), nullptr);
  EXPECT_TRUE(zgeo_test::same_run(search(router, opt::kParkGraphStore), first));
}

TEST_F(StoreParkingTest, AStoreParkedByAGoneRouterOutlivesItsManagerSafely) {
  // The router's end releases its search, which parks the store; the
  // parked QEntries hold no link table, so destroying them after the
  // manager has gone reads nothing of it.
  {
    zcore::GRouter router(manager.get());
    ASSERT_EQ(search(router, opt::kParkGraphStore).flags & st::kFound, st::kFound);
  }
  ASSERT_NE(QEntryStorage::parked(), nullptr);
  for (uint32_t i = 1; i < QEntryStorage::parked()->count(); ++i)
    EXPECT_EQ(QEntryStorage::parked()->entry(i)->links(), nullptr) << i;
  manager.reset();
  QEntryStorage::destroy_parked();
  EXPECT_EQ(QEntryStorage::parked(), nullptr);
}

}  // namespace
