#pragma once
// Turn restrictions as through paths of the junction links. A path
// [A, X, ..., Z] at a junction lets a route that arrives over element A go
// on over X (and the elements after it) to Z; when A has paths there, the
// router follows only those. So each restricted approach lists every way on
// that it may still take: "no_*" leaves out the forbidden one, "only_*"
// keeps just the one allowed. A restriction over a way of one element
// spells out the ways on at that element's far end ([A, W, Y]). The others
// are counted by the reason they are not written.
#include <compare>
#include <cstdint>
#include <map>
#include <string>
#include <vector>

#include "osm2cdt/RoadNetwork.h"

namespace zgeo_osm {

// An element where it touches a junction: by its end or by its start.
struct JunctionEnd {
  uint32_t element = 0;
  bool end = false;
  auto operator<=>(const JunctionEnd&) const = default;
};

// The elements a route enters after the approach, in order: one for a turn
// at the junction, more when it goes on over a via element.
using TurnPath = std::vector<JunctionEnd>;

struct TurnRestrictions {
  // By OSM node: each restricted approach and the ways on it may take, sorted.
  std::map<int64_t, std::map<JunctionEnd, std::vector<TurnPath>>> junctions;
  uint32_t written = 0;                     // restrictions that took effect
  std::map<std::string, uint32_t> dropped;  // the others, by reason
};

TurnRestrictions plan_turn_restrictions(const RoadNetwork& net, const OsmExtract& extract);

}  // namespace zgeo_osm
