#pragma once
// The process-wide cost tables: speed factors F[profile][class] =
// floor(256000 / km/h) and the near and far heuristic weights per profile
// and graph level. Filled once per process (init_cost_tables); every reader
// goes through cost_tables(), which fills them first when needed.
#include <cstdint>

#include "routing/costs/RouteProfile.h"

namespace zcore {

inline constexpr uint32_t kEdgeClasses = 8;

// Speeds in km/h by profile and edge class 0 to 7.
inline constexpr uint8_t kProfileSpeeds[kProfileCount][kEdgeClasses] = {
    {110, 75, 65, 55, 45, 35, 35, 25},  {110, 76, 55, 40, 32, 30, 25, 20}, {110, 100, 55, 40, 35, 30, 25, 20},
    {125, 100, 50, 40, 40, 40, 30, 30}, {110, 90, 65, 50, 40, 35, 30, 30}, {110, 75, 60, 55, 50, 50, 40, 40},
    {110, 90, 55, 40, 35, 30, 25, 20},  {120, 90, 55, 40, 35, 30, 25, 20},
};

// Heuristic parameters (a, b) per profile.
inline constexpr uint8_t kWeightParams[kProfileCount][2] = {
    {22, 15}, {22, 15}, {32, 15}, {22, 20}, {20, 20}, {24, 13}, {20, 15}, {24, 13},
};

struct CostTables {
  uint16_t speed_factor[kProfileCount][kEdgeClasses];
  // Index 0 level 14, 1 level 13, 2 level 12.
  uint16_t near_weight[kProfileCount][3];
  uint16_t far_weight[kProfileCount][3];
};

// floor(256000 / speed) for a speed in km/h, held to 16 bits (a speed of 0
// gives 0, "no factor"; speeds below 4 km/h give 65535 instead of wrapping
// to a factor faster than walking pace).
uint16_t speed_factor_of(uint32_t kmh);

// Fills the live tables once; safe to call from several threads.
void init_cost_tables();
const CostTables& cost_tables();

// Row p of the live speed factors from the constant speed table.
void copy_speed_row(CostTables& tables, uint16_t profile);
// The near and far weights of one profile.
void set_heuristic_weights(CostTables& tables, uint16_t profile);

// Graph level 14, 13 or 12 to its table index; any other level gives -1.
inline int32_t level_index(uint32_t level) { return level >= 12 && level <= 14 ? static_cast<int32_t>(14 - level) : -1; }

}  // namespace zcore
