#pragma once
// A GPS track fed fix by fix to a positioning engine on a manual clock:
// per fix the matched point, element, distance and display name, and a
// summary. The map-matching tool prints it; the tests check it.
#include <cstdint>
#include <iosfwd>
#include <string>
#include <vector>

#include "common/core/Status.h"
#include "common/geometry/PackedGeoCoordinate.h"
#include "match/TrackReader.h"
#include "mapdata/roads/ElementId.h"

namespace zcore {
class GMapDataManager;
}

namespace zgeo_match {

struct MatchedFix {
  zcore::PackedGeoCoordinate fix;
  double course = 0.0;      // radians from the previous point; above 2 pi for the first
  zcore::Status status = 0;  // of the engine's update
  bool matched = false;      // the engine has a match
  bool on_road = false;      // the match has a road element
  zcore::PackedGeoCoordinate point;  // matched point
  zcore::ElementId element;
  uint16_t segment = 0;
  int32_t heading = 0;  // 1/512 turns
  uint32_t distance_m = 0;  // from the fix to the matched point
  // From the fix to the matched element's nearest segment, which need not
  // be the matched one (the course can pick a segment farther off); 0 off
  // road.
  uint32_t element_m = 0;
  std::string name;         // the element's display name, UTF-8
  uint16_t rival_count = 0;  // fixes on which the rival has won clearly so far
};

struct MatchSummary {
  uint32_t fixes = 0;
  uint32_t matched = 0;
  uint32_t on_road = 0;
  uint32_t failed = 0;  // updates that answered neither 0 nor a plain no-match
  uint32_t median_m = 0;
  uint32_t max_m = 0;
  uint32_t rival_takeovers = 0;
};

struct MatchOptions {
  double speed = 8.0;          // m/s, the speed of every fix
  uint32_t interval_ms = 1000;  // between fixes
};

// The engine uses the guidance object's options (flag word 12: neither dead
// reckoning nor extrapolation); each fix has accuracy 1.0 and the course
// from the previous point.
std::vector<MatchedFix> match_track(zcore::GMapDataManager& manager, const std::vector<TrackPoint>& track,
                                    const MatchOptions& options, MatchSummary& summary);

void print_match(std::ostream& out, const std::vector<MatchedFix>& fixes, const MatchSummary& summary);

// zgeo-match CONTAINER.cdt TRACK [--speed M/S] [--interval MS]: 0, 1 on a
// bad argument or input, 2 when a fix failed.
int run_match_tool(const std::vector<std::string>& args, std::ostream& out, std::ostream& err);

}  // namespace zgeo_match
