#pragma once
// The router's option word, the modes it selects and the option filters an
// edge passes before it is costed.
#include <cstdint>

namespace zcore {

namespace router_option {
inline constexpr uint16_t kShortest = 0x0001;
inline constexpr uint16_t kPedestrian = 0x0002;
inline constexpr uint16_t kAvoidHighways = 0x0004;
inline constexpr uint16_t kAvoidTunnels = 0x0008;
inline constexpr uint16_t kAvoidFerries = 0x0010;
inline constexpr uint16_t kAvoidTolls = 0x0020;
inline constexpr uint16_t kCorridor = 0x0040;
inline constexpr uint16_t kSpeedPatterns = 0x0080;
inline constexpr uint16_t kAverageSpeeds = 0x0100;
inline constexpr uint16_t kBidirectional = 0x0200;
inline constexpr uint16_t kEconomic = 0x0400;
inline constexpr uint16_t kLevelFilter = 0x1000;
// The same bit parks the graph store at the search's release.
inline constexpr uint16_t kParkGraphStore = 0x1000;
inline constexpr uint16_t kAllowLevel13 = 0x2000;
inline constexpr uint16_t kAllowLevel12 = 0x4000;
// Corridor, average speeds and the backward search: always added.
inline constexpr uint16_t kAlwaysOn = 0x0340;
}  // namespace router_option

// The word the router works with: the given one with kAlwaysOn, and a
// pedestrian route searched from its start only.
uint16_t effective_options(uint16_t given);

// Time mode unless the route is shortest or pedestrian; forced on above
// 500,000 m and off below 1 m of straight distance.
bool time_mode_for(uint16_t options, uint32_t straight_m);

inline constexpr uint32_t kTimeModeAbove = 500000;
inline constexpr uint32_t kPedestrianLimit = 50000;

// Compressed costs: >> 9 in time mode, >> 6 in distance mode.
inline uint32_t compress_cost(uint32_t cost, bool time_mode) { return cost >> (time_mode ? 9 : 6); }

// The filter that refuses an edge, tested in this order.
enum class EdgeFilter : uint8_t { kNone, kPedestrian, kHighway, kTunnel, kFerry, kToll };

// `flags` are the attribute flags of the element the edge leaves, `package`
// that of the element it leads to. Avoid highways acts only once the
// start-leaving flag is clear; in profiles 1 and 2 it refuses edges onto
// package 53, elsewhere edges whose flags mark a motorway.
EdgeFilter edge_filter(uint16_t options, bool start_leaving, uint16_t profile, uint16_t flags, uint32_t package);

}  // namespace zcore
