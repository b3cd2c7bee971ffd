/*
 * Derives the cost tables from the constant speeds and weight parameters. cost_tables fills them
 * through init_cost_tables on first use, and from then on a single atomic load is enough.
 */
#include "routing/costs/CostTables.h"

#include <atomic>
#include <mutex>

namespace zcore {
namespace {

CostTables g_tables{};
std::once_flag g_filled;
// Set once the tables are filled, so readers on the cost path skip the
// once-call.
std::atomic<bool> g_ready{false};

}  // namespace

uint16_t speed_factor_of(uint32_t kmh) {
  if (kmh == 0) return 0;
  // 110 km/h gives 2327; 3 km/h would give 85333 and is held to 65535.
  const uint32_t f = 256000u / kmh;
  return static_cast<uint16_t>(f > 0xFFFF ? 0xFFFF : f);
}

void copy_speed_row(CostTables& tables, uint16_t profile) {
  for (uint32_t c = 0; c < kEdgeClasses; ++c) tables.speed_factor[profile][c] = speed_factor_of(kProfileSpeeds[profile][c]);
}

// Profile 0, with a = 22 and b = 15, gets near 33, 22, 22 and far 66, 33, 22. At level 12 both are
// equal, so distance has no effect there.
void set_heuristic_weights(CostTables& tables, uint16_t profile) {
  const uint32_t a = kWeightParams[profile][0], b = kWeightParams[profile][1];
  tables.near_weight[profile][0] = static_cast<uint16_t>(profile == 7 ? 5 * a / 4 : 3 * a / 2);
  tables.far_weight[profile][0] = static_cast<uint16_t>(2 * a * b / 10);
  tables.near_weight[profile][1] = static_cast<uint16_t>(a);
  tables.far_weight[profile][1] = static_cast<uint16_t>(a * b / 10);
  tables.near_weight[profile][2] = static_cast<uint16_t>(a);
  tables.far_weight[profile][2] = static_cast<uint16_t>(a);
}

void init_cost_tables() {
  std::call_once(g_filled, [] {
    for (uint16_t p = 0; p < kProfileCount; ++p) {
      copy_speed_row(g_tables, p);
      set_heuristic_weights(g_tables, p);
    }
    // The release store pairs with the acquire load in cost_tables, so a reader that sees true
    // also sees the filled tables.
    g_ready.store(true, std::memory_order_release);
  });
}

const CostTables& cost_tables() {
  if (!g_ready.load(std::memory_order_acquire)) init_cost_tables();
  return g_tables;
}

}  // namespace zcore
