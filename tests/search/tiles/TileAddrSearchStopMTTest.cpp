// The tile street search on a worker that is being stopped ends before its
// first QNode with what it has: status 0 and no answers.
#include <gtest/gtest.h>

#include <atomic>
#include <functional>
#include <thread>

#include "common/threads/Thread.h"
#include "search/tiles/TileAddrSearch.h"
#include "search/tiles/TileSearchSupport.h"
#include "seeds/TileSearchFuzzInput.h"
#include "support/TempDir.h"
#include "tools/DatasetReadBack.h"

namespace {

// Runs work on a worker once the worker has been asked to stop, and
// returns when the worker has ended.
void run_on_stopped_worker(const std::function<void()>& work) {
  struct Run {
    const std::function<void()>* work;
    std::atomic<bool> entered{false};
  } run{&work};
  zcore::Thread worker;
  worker.start(
      [](void* argument) {
        auto* r = static_cast<Run*>(argument);
        r->entered = true;
        while (!zcore::ThreadBase::stop_requested()) std::this_thread::yield();
        (*r->work)();
      },
      &run, true);
  while (!run.entered) std::this_thread::yield();
  ASSERT_TRUE(worker.stop(30000));
}

TEST(TileAddrSearchMT, ARaisedStopFlagEndsTheWalk) {
  const zgeo_seeds::TileSearchMap& m = zgeo_seeds::tile_search_map();
  const std::vector<uint8_t> input =
      zgeo_seeds::tile_search_input(m.companions.bodies.at(m.index_key), m.companions.bodies.at(m.numbers_key));
  zgeo_test::TempDir dir;
  dir.write("map.cdt", zgeo_seeds::tile_search_container(input.data(), input.size()));
  zgeo_test::with_dataset(dir.path("map.cdt"), [&](zcore::GMapDataManager& manager) {
    zcore::TileAddrSearch unstopped;
    EXPECT_EQ(zgeo_test::search_whole_dataset(manager, unstopped, u"Lindenweg", 5, 200), 0u);
    EXPECT_EQ(unstopped.answers().size(), 1u);
    zcore::TileAddrSearch stopped;
    zcore::Status status = 0xFFFF;
    run_on_stopped_worker([&] { status = zgeo_test::search_whole_dataset(manager, stopped, u"Lindenweg", 5, 200); });
    EXPECT_EQ(status, 0u);
    EXPECT_EQ(stopped.answers().size(), 0u);
    EXPECT_EQ(stopped.counters().qnodes, 0u);
  });
}

}  // namespace
