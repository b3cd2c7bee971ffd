/*
 * Turns the option word into the search's working modes and names the first filter that refuses an
 * edge.
 */
#include "routing/costs/RouterOptions.h"

#include "mapdata/roads/GSegmentAttr.h"

namespace zcore {

uint16_t effective_options(uint16_t given) {
  // The pedestrian test must follow this OR because kAlwaysOn itself sets kBidirectional: 0x0002
  // grows to 0x0342 and ends as 0x0142.
  uint16_t options = given | router_option::kAlwaysOn;
  if (options & router_option::kPedestrian) options &= static_cast<uint16_t>(~router_option::kBidirectional);
  return options;
}

bool time_mode_for(uint16_t options, uint32_t straight_m) {
  bool time_mode = (options & (router_option::kShortest | router_option::kPedestrian)) == 0;
  // Distance overrides the options: a pedestrian trip of 600,000 m still gets time mode.
  if (straight_m > kTimeModeAbove) time_mode = true;
  if (straight_m < 1) time_mode = false;
  return time_mode;
}

EdgeFilter edge_filter(uint16_t options, bool start_leaving, uint16_t profile, uint16_t flags, uint32_t package) {
  if (options & router_option::kPedestrian) {
    // The ferry flag lifts only the motorway refusal; the tunnel test below ignores it.
    if ((flags & kAttrFlagMotorway) && !(flags & kAttrFlagFerry)) return EdgeFilter::kPedestrian;
    if (package >= 53 && package <= 56 && (flags & kAttrFlagTunnel)) return EdgeFilter::kPedestrian;
  }
  if ((options & router_option::kAvoidHighways) && !start_leaving) {
    const bool highway = (profile == 1 || profile == 2) ? package == 53 : (flags & kAttrFlagMotorway) != 0;
    if (highway) return EdgeFilter::kHighway;
  }
  if ((options & router_option::kAvoidTunnels) && (flags & kAttrFlagTunnel)) return EdgeFilter::kTunnel;
  if ((options & router_option::kAvoidFerries) && (flags & kAttrFlagFerry)) return EdgeFilter::kFerry;
  if ((options & router_option::kAvoidTolls) && (flags & kAttrFlagToll)) return EdgeFilter::kToll;
  return EdgeFilter::kNone;
}

}  // namespace zcore
