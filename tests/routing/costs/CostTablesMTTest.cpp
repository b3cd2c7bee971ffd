// Two threads that read the cost tables at once. CTest runs each test in a
// process of its own, so there these threads are the tables' first readers
// and race to fill them (ThreadSanitizer watches the filling).
#include <gtest/gtest.h>

#include <atomic>
#include <thread>

#include "routing/costs/CostTables.h"
#include "routing/router/GRouter.h"

namespace {

TEST(CostTablesMT, TwoThreadsReadTheTablesOnFirstUse) {
  std::atomic<int> waiting{2};
  uint32_t factor[2] = {0, 0}, weight[2] = {0, 0};
  auto work = [&](int i) {
    --waiting;
    while (waiting.load() > 0) {
    }
    if (i == 0) zcore::GRouter::init_cost_tables();
    const zcore::CostTables& t = zcore::cost_tables();
    factor[i] = t.speed_factor[0][0];
    weight[i] = t.far_weight[0][0];
  };
  std::thread a(work, 0), b(work, 1);
  a.join();
  b.join();
  for (int i = 0; i < 2; ++i) {
    EXPECT_EQ(factor[i], 2327u) << i;  // 110 km/h
    EXPECT_EQ(weight[i], 66u) << i;
  }
}

}  // namespace
