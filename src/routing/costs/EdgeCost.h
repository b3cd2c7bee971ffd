#pragma once
// What taking an edge costs in distance and in time mode.
#include <cstdint>

namespace zcore {

// The speed factors of the vertex an edge leaves, 0 when that source gives
// none: from its speed pattern (option 0x0080) and from its average speed
// (option 0x0100), each 256000 / km/h held to 16 bits.
struct VertexSpeedFactors {
  uint16_t pattern = 0;
  uint16_t average = 0;
};

struct EdgeCostInput {
  uint32_t length = 0;     // the edge's length field: metres plus penalties
  uint16_t road_class = 0; // 0 to 7
  uint16_t flags = 0;      // attribute flags of the element left
  uint32_t package = 0;    // package of the element led to
};

// L = 2 x length. Distance mode: L. Time mode: (f x L) >> 8 with f the first
// non-zero of 51200 (a living street, package 57 or above, not economic),
// the pattern factor, the average factor, F[profile][class]; an economic
// route on an average factor divides the product by 0.8 on class 0 and 0.9
// on class 1. Products are 64-bit, so long edges at walking pace do not
// wrap; the result saturates at 0xFFFFFFFF.
uint32_t edge_cost(uint16_t options, bool time_mode, uint16_t profile, const EdgeCostInput& edge,
                   const VertexSpeedFactors& speeds);

// The factor an edge cost uses in time mode, and whether the economic
// division applies (exposed for the cost tables' tests and the benchmark).
uint32_t time_factor(uint16_t options, uint16_t profile, const EdgeCostInput& edge, const VertexSpeedFactors& speeds,
                     bool& from_average);

// The penalty on a junction link from or to an element discouraged for
// through traffic (flag 0x0020 of either, no other flag): 500, except at
// the start, at the target and on foot.
inline constexpr uint32_t kThroughTrafficPenalty = 500;
uint32_t through_traffic_penalty(uint16_t flags_left, uint16_t flags_entered, bool at_start, bool at_target,
                                 bool pedestrian);

}  // namespace zcore
