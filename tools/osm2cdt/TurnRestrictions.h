#pragma once
// Turn restrictions as through paths of the junction links. A path [A, X]
// at a junction lets a route that arrives over element A go on to X; when
// A has paths there, the router follows only those. So each restricted
// approach lists every element it may still turn into: "no_*" leaves out
// the forbidden one, "only_*" keeps just the one allowed. Restrictions over
// a node are written; the others are counted by the reason they are not.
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

struct TurnRestrictions {
  // By OSM node: each restricted approach and what it may turn into, sorted.
  std::map<int64_t, std::map<JunctionEnd, std::vector<JunctionEnd>>> junctions;
  uint32_t written = 0;                     // restrictions that took effect
  std::map<std::string, uint32_t> dropped;  // the others, by reason
};

TurnRestrictions plan_turn_restrictions(const RoadNetwork& net, const OsmExtract& extract);

}  // namespace zgeo_osm
