// The option word, the modes it selects, the regional profiles and the
// order of the option filters.
#include <gtest/gtest.h>

#include "mapdata/roads/GSegmentAttr.h"
#include "routing/costs/RouteProfile.h"
#include "routing/costs/RouterOptions.h"

namespace {

using zcore::EdgeFilter;
using zcore::PackedGeoCoordinate;

// The bits 0x0340 are added to whatever is given, and other bits pass through, as in 0x7001 to
// 0x7341. The pedestrian bit 0x0002 then takes 0x0200 away again: 0x0426 becomes 0x0766 and then
// 0x0566.
TEST(RouterOptionsTest, AlwaysOnBitsAndPedestrianDropsTheBackwardSearch) {
  struct Row {
    uint16_t given, used;
  } rows[] = {
      {0x0000, 0x0340}, {0x0001, 0x0341}, {0x0002, 0x0142}, {0x0424, 0x0764}, {0x0426, 0x0566}, {0x0340, 0x0340}, {0x7001, 0x7341},
  };
  for (const Row& r : rows) EXPECT_EQ(zcore::effective_options(r.given), r.used) << std::hex << r.given;
}

// The shortest bit 0x0001 and the pedestrian bit 0x0002 select distance mode only up to 500,000 m;
// from 500,001 m on, time mode is used in spite of them. A straight distance of 0 never gives time
// mode, whatever the options.
TEST(RouterOptionsTest, TimeModeLimits) {
  struct Row {
    uint16_t options;
    uint32_t straight_m;
    bool time_mode;
  } rows[] = {
      {0x0340, 1000, true},     {0x0341, 1000, false},    {0x0142, 1000, false},   {0x0341, 500000, false},
      {0x0341, 500001, true},   {0x0142, 500001, true},   {0x0340, 1, true},       {0x0340, 0, false},
      {0x0341, 0, false},       {0x0740, 250000, true},
  };
  for (const Row& r : rows)
    EXPECT_EQ(zcore::time_mode_for(r.options, r.straight_m), r.time_mode) << std::hex << r.options << std::dec << " "
                                                                           << r.straight_m;
}

// Time costs lose 9 bits and distance costs 6, both rounded down, so a time cost below 512 becomes
// 0. Compressed values of the two modes are therefore not on one scale.
TEST(RouterOptionsTest, CompressedCostShifts) {
  EXPECT_EQ(zcore::compress_cost(1817u << 9, true), 1817u);
  EXPECT_EQ(zcore::compress_cost(511, true), 0u);
  EXPECT_EQ(zcore::compress_cost(200u << 6, false), 200u);
  EXPECT_EQ(zcore::compress_cost(0xFFFFFFFFu, false), 0x03FFFFFFu);
}

// Takes latitude before longitude and goes through the packed form, giving the x and y coordinates
// that the profile boxes are tested with.
PackedGeoCoordinate at(double lat, double lon) {
  return PackedGeoCoordinate::from_packed(zcore::packed_from_degrees(lat, lon));
}

// Both points must lie in the same box. Profiles are numbered from 1 in box order, a later box
// overrides an earlier one, and 0 means that no box holds both. Chicago and Dallas lie in boxes 3
// and 4 and get 4, so the order of the boxes is part of the result.
TEST(RouteProfileTest, LastBoxHoldingBothPointsWins) {
  struct Row {
    const char* what;
    PackedGeoCoordinate a, b;
    uint16_t profile;
  } rows[] = {
      {"London, inside boxes 1 and 2", at(51.5, -0.1), at(51.45, 0.1), 2},
      {"London to Manchester: box 1 only", at(51.5, -0.1), at(53.48, -2.24), 1},
      {"Manchester to Paris: no box holds both", at(53.48, -2.24), at(48.86, 2.35), 0},
      {"Chicago to Dallas: boxes 3 and 4", at(41.88, -87.63), at(32.78, -96.8), 4},
      {"Anchorage to Seattle: box 3 only", at(61.2, -149.9), at(47.6, -122.3), 3},
      {"Oslo to Stockholm", at(59.91, 10.75), at(59.33, 18.07), 5},
      {"Sydney to Melbourne", at(-33.87, 151.2), at(-37.81, 144.96), 6},
      {"Madrid to Lisbon", at(40.42, -3.7), at(38.72, -9.14), 7},
      {"Monaco", at(43.73, 7.42), at(43.74, 7.43), 0},
  };
  for (const Row& r : rows) EXPECT_EQ(zcore::route_profile(r.a, r.b), r.profile) << r.what;
}

TEST(RouteProfileTest, BoxesAreHalfOpen) {
  // Index 1 is profile 2, as profile 0 has no box.
  const zcore::ProfileBox& b = zcore::kProfileBoxes[1];
  // The second point stays well inside the box, so the first one alone decides each case.
  const PackedGeoCoordinate inside{b.x1 + 100, b.y1 + 100};
  EXPECT_EQ(zcore::route_profile({b.x1, b.y1}, inside), 2);
  EXPECT_EQ(zcore::route_profile({b.x2 - 1, b.y2 - 1}, inside), 2);
  EXPECT_EQ(zcore::route_profile({b.x2, b.y1}, inside), 1);  // on the far edge: box 1 only
  EXPECT_EQ(zcore::route_profile({b.x1, b.y2}, inside), 1);
}

// The first filter that matches names the result, in the order pedestrian, highway, tunnel, ferry,
// toll. A filter acts only if its option is set: 0x04 for highways, 0x08 for tunnels, 0x10 for
// ferries and 0x20 for tolls. With plain 0x0340 an edge carrying all four flags passes.
TEST(EdgeFilterTest, FiltersInTheirOrder) {
  constexpr uint16_t kMotorway = zcore::kAttrFlagMotorway, kTunnel = zcore::kAttrFlagTunnel,
                     kFerry = zcore::kAttrFlagFerry, kToll = zcore::kAttrFlagToll;
  struct Row {
    uint16_t options;
    // Suspends the highway filter alone, so that a route may begin on a motorway; the same edge
    // can still be stopped as a tunnel.
    bool start_leaving;
    // Decides what counts as a highway. Profile 1 stops package 53 without a motorway flag,
    // profile 2 passes package 54 with one, and profile 7 goes by the flag again.
    uint16_t profile;
    uint16_t flags;
    uint32_t package;
    EdgeFilter filter;
  } rows[] = {
      // pedestrians: motorways (not ferries), tunnels onto classes 0 to 3
      {0x0142, false, 0, kMotorway, 58, EdgeFilter::kPedestrian},
      {0x0142, false, 0, kMotorway | kFerry, 62, EdgeFilter::kNone},
      {0x0142, false, 0, kTunnel, 56, EdgeFilter::kPedestrian},
      {0x0142, false, 0, kTunnel, 57, EdgeFilter::kNone},
      {0x0142, false, 0, kTunnel, 53, EdgeFilter::kPedestrian},
      {0x015A, false, 0, kMotorway | kTunnel, 58, EdgeFilter::kPedestrian},  // pedestrian before highway
      {0x015A, false, 0, kTunnel, 58, EdgeFilter::kTunnel},
      // avoid highways: only once the start is left; package 53 in profiles 1 and 2
      {0x0344, true, 0, kMotorway, 53, EdgeFilter::kNone},
      {0x0344, false, 0, kMotorway, 55, EdgeFilter::kHighway},
      {0x0344, false, 0, 0, 53, EdgeFilter::kNone},
      {0x0344, false, 1, 0, 53, EdgeFilter::kHighway},
      {0x0344, false, 2, kMotorway, 54, EdgeFilter::kNone},
      {0x0344, false, 7, kMotorway, 54, EdgeFilter::kHighway},
      {0x034C, false, 0, kMotorway | kTunnel, 53, EdgeFilter::kHighway},  // highway before tunnel
      {0x034C, true, 0, kMotorway | kTunnel, 53, EdgeFilter::kTunnel},
      // tunnels 0x10, ferries 0x8000, tolls 0x04, in that order
      {0x0348, false, 0, kTunnel, 59, EdgeFilter::kTunnel},
      {0x0348, false, 0, kToll, 59, EdgeFilter::kNone},
      {0x0338, false, 0, kTunnel | kFerry | kToll, 62, EdgeFilter::kTunnel},
      {0x0330, false, 0, kFerry | kToll, 62, EdgeFilter::kFerry},
      {0x0320, false, 0, kFerry | kToll, 62, EdgeFilter::kToll},
      {0x0320, false, 0, kToll, 53, EdgeFilter::kToll},
      {0x0320, false, 0, zcore::kAttrFlagThroughDiscouraged, 53, EdgeFilter::kNone},
      {0x0340, false, 0, kMotorway | kTunnel | kFerry | kToll, 53, EdgeFilter::kNone},
  };
  // The message repeats all inputs of the row, options and flags in hex, because these rows have
  // no name to print.
  for (const Row& r : rows)
    EXPECT_EQ(zcore::edge_filter(r.options, r.start_leaving, r.profile, r.flags, r.package), r.filter)
        << std::hex << "options " << r.options << " flags " << r.flags << std::dec << " package " << r.package
        << " profile " << r.profile << " leaving " << r.start_leaving;
}

}  // namespace
