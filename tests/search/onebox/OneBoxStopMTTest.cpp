// The one-box driver on a worker that is asked to stop while a search
// runs: no further record or reading is asked, and what was found so far
// is merged and answered with 0.
#include <gtest/gtest.h>

#include <atomic>
#include <thread>

#include "common/threads/Thread.h"
#include "mapdata/store/GMapDataManager.h"
#include "search/SearchTestSupport.h"
#include "search/onebox/OneBoxSearch.h"
#include "search/onebox/ScriptedSearch.h"

using namespace zcore;
using namespace zgeo_test;

namespace {

TEST(OneBoxSearchMT, AStopEndsTheReadingsWithWhatWasFound) {
  GMapDataManager manager;
  ScriptedSearch scripted;
  // MCO: the city reading has two candidate countries (FRA, then MCO).
  scripted.script = {{"FRA|Nice|", {0, 0, {"c1"}}}, {"MCO|Nice|", {0, 0, {"c2"}}}};
  std::atomic<bool> entered{false};
  // The first call waits until the worker is asked to stop.
  scripted.on_call = [&] {
    if (entered.exchange(true)) return;
    while (!ThreadBase::stop_requested()) std::this_thread::yield();
  };
  OneBoxSearch search(manager, scripted);
  search.tokens().push_back(GString(u"Nice"));
  for (const char* r : {"3", "3", "3"}) search.readings().push_back(reading(r));
  struct Run {
    OneBoxSearch* search;
    uint32_t status = 0xFFFF;
    AddrResultList* out = nullptr;
  } run{&search};
  Thread worker;
  worker.start(
      [](void* argument) {
        auto* r = static_cast<Run*>(argument);
        r->status = r->search->run_readings(u"MCO", nullptr, r->out, 200);
      },
      &run, true);
  while (!entered) std::this_thread::yield();
  ASSERT_TRUE(worker.stop(30000));
  EXPECT_EQ(run.status, 0u);
  EXPECT_EQ(scripted.calls, std::vector<std::string>{"FRA|Nice|"});
  ASSERT_EQ(run.out, &search.results());
  ASSERT_EQ(run.out->size(), 1u);
  EXPECT_EQ(u8((*run.out)[0].street), "c1");
}

}  // namespace
