// GPS tracks matched on the shared extracts, converted once for the suite
// by the sample-data builder; skipped with a message without the shared
// data.
#include <gtest/gtest.h>

#include <filesystem>
#include <algorithm>
#include <cmath>
#include <cstdio>
#include <map>
#include <random>
#include <sstream>
#include <string>
#include <vector>

#include "common/core/ProcessState.h"
#include "common/geometry/GeoDistance.h"
#include "common/time/Clock.h"
#include "fixtures/RoutePairs.h"
#include "common/geometry/PolylineGeometry.h"
#include "match/TrackMatcher.h"
#include "mapdata/roads/RoadElementLookups.h"
#include "mapdata/store/GMapDataManager.h"
#include "positioning/engine/PositionEngine.h"
#include "routing/ConvertedExtracts.h"
#include "routing/route/GRoute.h"
#include "routing/route/GRouteLeg.h"

namespace zgeo_test {
namespace {

const char* const kAndorraTrack = "gps/andorra_for_map_matching.gpx";
const char* const kBerlinTracks = "gps/berlin_gps_traces.csv.gz";

class RealTracksTest : public ConvertedExtracts<RealTracksTest> {
 public:
  static std::vector<std::string> extract_files() { return {"andorra.osm.pbf", "berlin-siegessaeule.osm.gz"}; }

 protected:
  static std::map<std::string, std::string>& containers() { return converted(); }
};

#define SKIP_WITHOUT(extract, track)                                                             \
  if (!containers().count(extract) || !std::filesystem::exists(shared_data(track))) {            \
    GTEST_SKIP() << "no shared data: " << extract << " or " << shared_data(track) << " is absent"; \
  }

// The smaller angle between two headings in 1/512 turns.
int32_t heading_gap(int32_t a, int32_t b) {
  const int32_t d = ((a - b) % 512 + 512) % 512;
  return d > 256 ? 512 - d : d;
}

// The nearest road of classes 0 to 8 within the radius, by a plain scan of
// the elements collected around the point: its distance, or none.
uint32_t nearest_road_m(zcore::GMapDataManager& manager, const zcore::PackedGeoCoordinate& p, uint32_t radius) {
  zcore::GVector<zcore::GRoadElement> elements;
  zcore::PackedGeoCoordinate low, high;
  EXPECT_EQ(zcore::collect_road_elements(&manager, p, elements, &low, &high, &radius, false), zcore::kOk);
  uint32_t best = 0xFFFFFFFF;
  for (const zcore::GRoadElement& e : elements) {
    zcore::PackedGeoCoordinate q;
    uint16_t index = 0;
    uint32_t d = 0;
    if (zcore::nearest_point_on_polyline(p, *e.points(), q, index, d) && d < best) best = d;
  }
  return best;
}

TEST_F(RealTracksTest, AndorraTrackMatchedWithin20mAlongItsCourse) {
  SKIP_WITHOUT("andorra.osm.pbf", kAndorraTrack);
  std::vector<zgeo_match::TrackPoint> track;
  std::string error;
  ASSERT_TRUE(zgeo_match::read_track(shared_data(kAndorraTrack), track, error)) << error;
  ASSERT_EQ(track.size(), 21u);
  with_extract("andorra.osm.pbf", [&](zcore::GMapDataManager& manager) {
    zgeo_match::MatchSummary summary;
    const auto fixes = zgeo_match::match_track(manager, track, {8.0, 1000}, summary);
    ASSERT_EQ(fixes.size(), 21u);
    uint32_t lagging = 0;
    // The fixes whose matched element lies more than 20 m away: one run.
    std::vector<size_t> far;
    for (size_t i = 0; i < fixes.size(); ++i) {
      const zgeo_match::MatchedFix& m = fixes[i];
      EXPECT_EQ(m.status, 0u) << i;
      EXPECT_TRUE(m.on_road) << i;
      // Every fix lies within 10 m of a road, so a matched element farther
      // off is the matcher's choice, not the data's.
      EXPECT_LE(nearest_road_m(manager, m.fix, 60), 10u) << i;
      EXPECT_LE(m.element_m, m.distance_m) << i;
      // Where the track leaves the road it followed at a shallow fork, the
      // rival on the other branch wins by less than 40 and takes over only on
      // its sixth clear win: the fixes meanwhile lie farther from the branch
      // still matched.
      if (m.rival_count == 0) {
        EXPECT_LE(m.distance_m, 20u) << i;
      } else {
        EXPECT_LE(m.distance_m, 40u) << i;
        ++lagging;
      }
      if (m.element_m > 20) {
        far.push_back(i);
        // The rival has already won clearly twice, so the branch still
        // matched has at most four more fixes before the rival replaces it.
        EXPECT_GE(m.rival_count, 2u) << i;
        EXPECT_LE(m.element_m, 40u) << i;
      }
      if (i > 0) {
        EXPECT_LE(heading_gap(m.heading, static_cast<int32_t>(m.course / 6.283185307179586 * 512)), 64) << i;
      }
    }
    EXPECT_EQ(summary.on_road, 21u);
    EXPECT_EQ(summary.failed, 0u);
    EXPECT_LE(lagging, 5u);
    // The far fixes are consecutive and end with the takeover: the next fix
    // lies on another element within 20 m, with the rival count cleared.
    ASSERT_LE(far.size(), 4u);
    if (!far.empty()) {
      EXPECT_EQ(far.back() - far.front() + 1, far.size());
      ASSERT_LT(far.back() + 1, fixes.size());
      const zgeo_match::MatchedFix& after = fixes[far.back() + 1];
      EXPECT_LE(after.element_m, 20u);
      EXPECT_EQ(after.rival_count, 0u);
      EXPECT_FALSE(after.element == fixes[far.back()].element);
    }
    EXPECT_EQ(summary.rival_takeovers, 1u);
    std::cout << "andorra: " << lagging << " fixes while a rival counts, " << far.size()
              << " farther than 20 m from the element matched, median " << summary.median_m << " m, largest "
              << summary.max_m << " m, takeovers " << summary.rival_takeovers << "\n";
  });
}

TEST_F(RealTracksTest, BerlinTrack29ThroughTheParkGetsAMatchForEveryFix) {
  SKIP_WITHOUT("berlin-siegessaeule.osm.gz", kBerlinTracks);
  std::vector<zgeo_match::TrackPoint> track;
  std::string error;
  ASSERT_TRUE(zgeo_match::read_track(shared_data(kBerlinTracks) + ":29", track, error)) << error;
  ASSERT_GT(track.size(), 300u);
  with_extract("berlin-siegessaeule.osm.gz", [&](zcore::GMapDataManager& manager) {
    zgeo_match::MatchSummary summary;
    const auto fixes = zgeo_match::match_track(manager, track, {8.0, 1000}, summary);
    uint32_t off_road = 0;
    for (size_t i = 0; i < fixes.size(); ++i) {
      const zgeo_match::MatchedFix& m = fixes[i];
      ASSERT_EQ(m.status, 0u) << i;
      ASSERT_TRUE(m.matched) << i;
      if (m.on_road) {
        EXPECT_LE(m.distance_m, 60u) << i;
      } else {
        ++off_road;
        EXPECT_EQ(m.distance_m, 0u) << i;
        EXPECT_GT(nearest_road_m(manager, m.fix, 60), 60u) << i;
      }
    }
    EXPECT_EQ(summary.matched, fixes.size());
    EXPECT_GT(off_road, 0u);
    EXPECT_EQ(summary.failed, 0u);
    std::cout << "berlin 29: " << fixes.size() << " fixes, " << summary.on_road << " on a road, median "
              << summary.median_m << " m, largest " << summary.max_m << " m, takeovers " << summary.rival_takeovers
              << "\n";
  });
}

// Metres from a point to the nearest segment of a polyline.
uint32_t metres_off(const zcore::GVector<zcore::PackedGeoCoordinate>& line, const zcore::PackedGeoCoordinate& p) {
  uint32_t best = 0xFFFFFFFF;
  for (uint32_t i = 1; i < line.size(); ++i)
    best = std::min(best, zcore::distance_m(p, zcore::nearest_point_on_segment(p, line[i - 1], line[i])));
  return best;
}

// What the flights over the route pairs found.
struct FlightTally {
  uint32_t flights = 0, fixes = 0, off_geometry = 0, matched = 0, on_leg = 0, ends = 0;
  // Dead-reckoned flights: matches of a point more than 3 m off the leg's
  // geometry; matches of a point on it (within 1 m) right after a match on
  // the leg, and how many of those stayed on the leg.
  uint32_t led_off = 0, held = 0, held_on_leg = 0;
  // Farthest last reported position from the leg's end point.
  uint32_t end_gap_m = 0;
  double share() const { return matched ? 100.0 * on_leg / matched : 0.0; }
  double held_share() const { return held ? 100.0 * held_on_leg / held : 0.0; }
};

bool on_leg_elements(const zcore::GRouteLeg& leg, const zpos::PositionEngine& engine) {
  const zcore::GRoadElement* element = nullptr;
  uint16_t segment = 0;
  const zcore::GVector<zcore::ElementId>& ids = leg.elements();
  return engine.get_matched_element(element, segment) && std::find(ids.begin(), ids.end(), element->id) != ids.end();
}

// Whether the flight's last pushed fix is the leg's end point at its target
// (the flight then ended with 5).
bool ends_at_target(const zcore::GRouteLeg& leg, const zcore::PackedGeoCoordinate& last) {
  const zcore::PackedGeoCoordinate end = leg.geometry()[leg.geometry().size() - 1];
  return last == end && leg.target_point() && zcore::distance_m(end, *leg.target_point()) <= 1;
}

// Flies the engine's own simulator along the leg, one tick per simulated
// second, each fix moved by up to offset_m metres (fixed seed) before the
// engine's update with the flag word; the flight ends when the tick answers
// non-zero.
void fly(zcore::GMapDataManager& manager, zcore::GRouteLeg& leg, uint32_t flags, double offset_m, std::mt19937& random,
         FlightTally& tally, const std::string& where) {
  zcore::ManualClock clock(1000);
  zcore::ScopedClock scoped(clock);
  zpos::PositionEngine engine(&manager, &leg);
  engine.set_flags(flags);
  ASSERT_EQ(engine.simulator().set_route(&leg), zcore::kOk);
  std::uniform_real_distribution<double> unit(0.0, 1.0);
  zcore::Status s = zcore::kOk;
  zpos::GPSPos last;
  for (uint32_t i = 0; i < 100000; ++i) {
    clock.advance_ms(1000);
    s = engine.simulator().tick();
    if (s != zcore::kOk) break;
    zpos::GPSPos f;
    if (engine.fix_queue().pop(f) != zcore::kOk) continue;
    ++tally.fixes;
    last = f;
    if (metres_off(leg.geometry(), f.position()) > 1) ++tally.off_geometry;
    if (offset_m > 0) {
      const double r = offset_m * unit(random), a = 6.283185307179586 * unit(random);
      const uint64_t de = zcore::metres_to_delta(std::fabs(r * std::sin(a)), f.position());
      const uint64_t dn = zcore::metres_to_delta(std::fabs(r * std::cos(a)), f.position());
      const uint32_t dx = static_cast<uint32_t>(de), dy = static_cast<uint32_t>(dn >> 32);
      f.x = std::sin(a) < 0 ? f.x - dx : f.x + dx;
      f.y = std::cos(a) < 0 ? f.y - dy : f.y + dy;
    }
    engine.fix_queue().push(f);
    uint32_t changed = 0;
    engine.update(changed);
    if (engine.current_match()) ++tally.matched;
    if (on_leg_elements(leg, engine)) ++tally.on_leg;
  }
  EXPECT_EQ(s, zpos::kPosNoRoute) << where;
  if (s == zpos::kPosNoRoute && ends_at_target(leg, last.position()))
    ++tally.ends;
  else
    ADD_FAILURE() << where << ": the flight did not end at the target";
  ++tally.flights;
}

// Flies the leg as the drive simulator does: a new engine on the manager
// with no route leg and the default flag word (dead reckoning and route
// extrapolation on), polled once per simulated second by tick, update and
// get_position until the tick answers non-zero. Dead reckoning moves every
// fresh fix 2 s ahead along its course before it is matched.
void drive(zcore::GMapDataManager& manager, zcore::GRouteLeg& leg, FlightTally& tally, const std::string& where) {
  zcore::ManualClock clock(1000);
  zcore::ScopedClock scoped(clock);
  zpos::PositionEngine engine(&manager, nullptr);
  ASSERT_EQ(engine.flags(), 0x3Du);
  ASSERT_EQ(engine.simulator().set_route(&leg), zcore::kOk);
  zcore::Status s = zcore::kOk;
  zcore::PackedGeoCoordinate last, reported;
  bool was_on_leg = false;
  for (uint32_t i = 0; i < 100000; ++i) {
    clock.advance_ms(1000);
    s = engine.simulator().tick();
    if (s != zcore::kOk) break;
    const zpos::GPSPos& pushed = engine.fix_queue().current_fix();
    ++tally.fixes;
    last = pushed.position();
    if (metres_off(leg.geometry(), last) > 1) ++tally.off_geometry;
    uint32_t changed = 0;
    ASSERT_EQ(engine.update(changed), zcore::kOk) << where << " poll " << i;
    uint32_t x = 0, y = 0;
    int32_t heading = 0;
    double speed = 0.0;
    ASSERT_TRUE(engine.get_position(x, y, heading, speed)) << where << " poll " << i;
    reported = {x, y};
    EXPECT_EQ(changed, 1u) << where << " poll " << i;
    ++tally.matched;
    const bool on = on_leg_elements(leg, engine);
    if (on) ++tally.on_leg;
    // The point matched is the dead-reckoned fix the match holds.
    const uint32_t led = metres_off(leg.geometry(), engine.current_match()->fix.position());
    if (led > 3) ++tally.led_off;
    if (led <= 1 && was_on_leg) {
      ++tally.held;
      if (on) ++tally.held_on_leg;
    }
    was_on_leg = on;
  }
  EXPECT_EQ(s, zpos::kPosNoRoute) << where;
  if (s == zpos::kPosNoRoute && ends_at_target(leg, last))
    ++tally.ends;
  else
    ADD_FAILURE() << where << ": the drive did not end at the target";
  // The end point too is reported dead-reckoned.
  tally.end_gap_m = std::max(tally.end_gap_m, zcore::distance_m(reported, last));
  ++tally.flights;
}

TEST_F(RealTracksTest, SimulatedFlightsOverTheAndorraRoutePairs) {
  const std::string pairs_file = shared_data("pairs/pairs-andorra.csv");
  SKIP_WITHOUT("andorra.osm.pbf", "pairs/pairs-andorra.csv");
  const std::vector<zgeo_fixtures::RoutePair> pairs = zgeo_fixtures::read_route_pairs(pairs_file);
  ASSERT_GE(pairs.size(), 20u);
  with_extract("andorra.osm.pbf", [&](zcore::GMapDataManager& manager) {
    FlightTally exact, offset, leading;
    std::mt19937 random(44017);
    for (uint32_t i = 0; i < 20; ++i) {
      const std::string where = "pair " + std::to_string(i);
      zcore::GRoute route(&manager);
      route.set_waypoint(0, pairs[i].a, nullptr);
      route.set_waypoint(1, pairs[i].b, nullptr);
      bool done = false;
      zcore::Status s = zcore::kOk;
      for (uint32_t k = 0; k < 1000000 && s == zcore::kOk && !done; ++k) s = route.poll(done, 1000);
      ASSERT_EQ(s, zcore::kOk) << where;
      zcore::GRouteLeg& leg = *route.get_leg(0);
      ASSERT_NE(leg.first_node(), nullptr) << where;
      ASSERT_GE(leg.geometry().size(), 2u) << where;
      // The simulated fixes matched as they are pushed (dead reckoning off),
      // the same moved by offsets, then the drive simulator's engine, whose
      // dead reckoning matches a point 2 s ahead of each fix.
      fly(manager, leg, 0x2D, 0.0, random, exact, where);
      fly(manager, leg, 0x2D, 15.0, random, offset, where + " with offsets");
      drive(manager, leg, leading, where + " driven");
    }
    EXPECT_EQ(exact.off_geometry, 0u);
    EXPECT_EQ(exact.ends, 20u);
    EXPECT_GE(exact.share(), 99.0);
    EXPECT_GE(offset.share(), 90.0);
    // Ahead of a bend or a turn the dead-reckoned point leaves the leg along
    // the old course and the arc rule picks the road running that way; back
    // on the leg, the leg's element does not start where the wrong one ends,
    // so the connected rule holds the match off the leg until the rival
    // replaces it. Where the point lies on the leg and the match was on it,
    // the match stays there.
    EXPECT_EQ(leading.off_geometry, 0u);
    EXPECT_EQ(leading.ends, 20u);
    EXPECT_GE(leading.share(), 95.0);
    EXPECT_GE(leading.held_share(), 99.0);
    std::printf("flights %u: %u fixes, %u off the geometry, %u matched, %.2f %% on the leg; "
                "with offsets up to 15 m: %u matched, %.2f %% on the leg; driven with dead reckoning: %u matched, "
                "%.2f %% on the leg, %u dead-reckoned points more than 3 m off it, %.2f %% of %u on the leg after "
                "a match on it stayed there, last reported position up to %u m from the leg's end\n",
                exact.flights, exact.fixes, exact.off_geometry, exact.matched, exact.share(), offset.matched,
                offset.share(), leading.matched, leading.share(), leading.led_off, leading.held_share(),
                leading.held, leading.end_gap_m);
  });
}

TEST_F(RealTracksTest, MatchToolPrintsBothTracks) {
  SKIP_WITHOUT("andorra.osm.pbf", kAndorraTrack);
  SKIP_WITHOUT("berlin-siegessaeule.osm.gz", kBerlinTracks);
  struct Row {
    std::string container, track;
    size_t lines;
  };
  const Row rows[] = {{containers()["andorra.osm.pbf"], shared_data(kAndorraTrack), 21},
                      {containers()["berlin-siegessaeule.osm.gz"], shared_data(kBerlinTracks) + ":29", 0}};
  for (const Row& row : rows) {
    std::ostringstream out, err;
    zcore::reset_process_state();
    EXPECT_EQ(zgeo_match::run_match_tool({row.container, row.track, "--speed", "8"}, out, err), 0) << err.str();
    zcore::reset_process_state();
    const std::string text = out.str();
    EXPECT_NE(text.find("failed 0;"), std::string::npos) << text;
    EXPECT_NE(text.find("rival takeovers"), std::string::npos);
    if (row.lines) {
      EXPECT_NE(text.find("fixes 21, matched 21, on a road 21"), std::string::npos) << text;
    }
    std::cout << text.substr(text.rfind("fixes ")) << std::flush;
  }
  std::ostringstream out, err;
  EXPECT_EQ(zgeo_match::run_match_tool({"only-one"}, out, err), 1);
  EXPECT_EQ(zgeo_match::run_match_tool({"a.cdt", "t.gpx", "--speed", "-1"}, out, err), 1);
}

}  // namespace
}  // namespace zgeo_test
