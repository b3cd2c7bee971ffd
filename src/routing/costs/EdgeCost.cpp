/*
 * Turns an edge's length into a cost, in time mode by way of the speed factor that time_factor
 * picks. The junction penalty is a separate function that edge_cost does not add in.
 */
#include "routing/costs/EdgeCost.h"

#include "mapdata/roads/GSegmentAttr.h"
#include "routing/costs/CostTables.h"
#include "routing/costs/RouterOptions.h"

namespace zcore {

uint32_t time_factor(uint16_t options, uint16_t profile, const EdgeCostInput& edge, const VertexSpeedFactors& speeds,
                     bool& from_average) {
  from_average = false;
  // 51200 is 256000 / 5, so 5 km/h, and it overrides even a speed pattern.
  if (!(options & router_option::kEconomic) && edge.package >= 57 && (edge.flags & kAttrFlagLivingStreet)) return 51200;
  if ((options & router_option::kSpeedPatterns) && speeds.pattern) return speeds.pattern;
  if ((options & router_option::kAverageSpeeds) && speeds.average) {
    from_average = true;
    return speeds.average;
  }
  // Classes above 7 count as 7 and the profile wraps, so both indexes stay inside the table.
  const uint32_t c = edge.road_class < kEdgeClasses ? edge.road_class : kEdgeClasses - 1;
  return cost_tables().speed_factor[profile % kProfileCount][c];
}

uint32_t through_traffic_penalty(uint16_t flags_left, uint16_t flags_entered, bool at_start, bool at_target,
                                 bool pedestrian) {
  if (at_start || at_target || pedestrian) return 0;
  // The flags are joined, so a link between two such elements still costs 500, not 1000.
  return ((flags_left | flags_entered) & kAttrFlagThroughDiscouraged) ? kThroughTrafficPenalty : 0;
}

uint32_t edge_cost(uint16_t options, bool time_mode, uint16_t profile, const EdgeCostInput& edge,
                   const VertexSpeedFactors& speeds) {
  const uint64_t l = 2 * static_cast<uint64_t>(edge.length);
  if (!time_mode) return l > 0xFFFFFFFFu ? 0xFFFFFFFFu : static_cast<uint32_t>(l);
  bool from_average = false;
  // A length of 100 at 50 km/h gives 5120 * 200 = 1024000, and >> 8 makes 4000. On class 0 the
  // economic division raises that to 5000.
  uint64_t product = time_factor(options, profile, edge, speeds, from_average) * l;
  if (from_average && (options & router_option::kEconomic)) {
    if (edge.road_class == 0) product = static_cast<uint64_t>(static_cast<double>(product) / 0.8);
    else if (edge.road_class == 1) product = static_cast<uint64_t>(static_cast<double>(product) / 0.9);
  }
  const uint64_t cost = product >> 8;
  return cost > 0xFFFFFFFFu ? 0xFFFFFFFFu : static_cast<uint32_t>(cost);
}

}  // namespace zcore
