#include "osm2cdt/TurnRestrictions.h"

#include <algorithm>
#include <cmath>
#include <optional>
#include <set>
#include <unordered_map>

namespace zgeo_osm {
namespace {

enum class Turn { kLeft, kRight, kStraight, kUTurn };

struct Kind {
  bool only = false;
  Turn turn = Turn::kLeft;
};

std::optional<Kind> parse_kind(const std::string& value) {
  static const struct {
    const char* suffix;
    Turn turn;
  } kTurns[] = {{"left_turn", Turn::kLeft}, {"right_turn", Turn::kRight}, {"straight_on", Turn::kStraight},
                {"u_turn", Turn::kUTurn}};
  for (const auto& [prefix, only] : {std::pair{"no_", false}, std::pair{"only_", true}}) {
    if (value.rfind(prefix, 0) != 0) continue;
    const std::string rest = value.substr(std::string(prefix).size());
    for (const auto& t : kTurns) {
      if (rest == t.suffix) return Kind{only, t.turn};
    }
  }
  return std::nullopt;
}

// The direction of travel of an element arriving at the junction, and of one
// leaving it.
double arrival(const RoadElementSpec& e, bool at_end) {
  const auto& p = e.points;
  return at_end ? bearing_degrees(p[p.size() - 2], p.back()) : bearing_degrees(p[1], p[0]);
}
double departure(const RoadElementSpec& e, bool at_end) {
  const auto& p = e.points;
  return at_end ? bearing_degrees(p.back(), p[p.size() - 2]) : bearing_degrees(p[0], p[1]);
}

// The turn from one direction to another, -180 (left) to 180 (right).
double turn_angle(double from, double to) {
  double d = std::fmod(to - from, 360.0);
  if (d <= -180) d += 360;
  if (d > 180) d -= 360;
  return d;
}

// Turns sharper than this count as left or right, up to the U-turn's.
constexpr double kTurnDegrees = 30;
constexpr double kStraightDegrees = 45;
constexpr double kUTurnDegrees = 135;

// The one candidate that the turn names, seen from the approach; nothing
// when none or several fit.
std::optional<JunctionEnd> pick_turn(const RoadNetwork& net, JunctionEnd from, Turn turn,
                                     const std::vector<JunctionEnd>& candidates) {
  if (candidates.size() == 1) return candidates[0];
  const double in = arrival(net.elements[from.element], from.end);
  std::vector<JunctionEnd> fit;
  for (const JunctionEnd& c : candidates) {
    if (turn == Turn::kUTurn && c.element == from.element) return c;
    const double a = turn_angle(in, departure(net.elements[c.element], c.end));
    const bool fits = turn == Turn::kLeft       ? a < -kTurnDegrees && a > -kUTurnDegrees
                      : turn == Turn::kRight    ? a > kTurnDegrees && a < kUTurnDegrees
                      : turn == Turn::kStraight ? std::fabs(a) < kStraightDegrees
                                                : std::fabs(a) >= kUTurnDegrees;
    if (fits) fit.push_back(c);
  }
  if (fit.size() != 1) return std::nullopt;
  return fit[0];
}

bool drivable_towards(const RoadTags& road, bool at_end) { return at_end ? road.oneway >= 0 : road.oneway <= 0; }

}  // namespace

TurnRestrictions plan_turn_restrictions(const RoadNetwork& net, const OsmExtract& extract) {
  TurnRestrictions out;
  std::set<int64_t> vias;
  for (const OsmRestriction& r : extract.restrictions) vias.insert(r.via_nodes.begin(), r.via_nodes.end());
  std::unordered_map<int64_t, std::vector<JunctionEnd>> touches;
  for (uint32_t e = 0; e < net.elements.size(); ++e) {
    if (vias.count(net.elements[e].first_node)) touches[net.elements[e].first_node].push_back({e, false});
    if (vias.count(net.elements[e].last_node)) touches[net.elements[e].last_node].push_back({e, true});
  }

  for (const OsmRestriction& r : extract.restrictions) {
    const std::optional<Kind> kind = parse_kind(r.value);
    if (!kind) {
      ++out.dropped["turn restriction of another kind (not written)"];
      continue;
    }
    if (!r.via_ways.empty()) {
      ++out.dropped["turn restriction over a way (not written)"];
      continue;
    }
    if (r.from.size() != 1 || r.to.size() != 1 || r.via_nodes.size() != 1) {
      ++out.dropped["turn restriction without one from way, via node and to way (not written)"];
      continue;
    }
    const int64_t node = r.via_nodes[0];
    const std::vector<JunctionEnd>& at = touches[node];
    std::vector<JunctionEnd> froms, tos;
    for (const JunctionEnd& t : at) {
      const RoadElementSpec& e = net.elements[t.element];
      if (e.way_id == r.from[0] && drivable_towards(extract.ways[e.way_index].road, t.end)) froms.push_back(t);
      if (e.way_id == r.to[0]) tos.push_back(t);
    }
    if (froms.empty() || tos.empty()) {
      ++out.dropped["turn restriction whose roads do not meet at its node (not written)"];
      continue;
    }
    // Every approach over the from way gets the turn; a from way through
    // the node has two.
    std::vector<std::pair<JunctionEnd, JunctionEnd>> turns;
    bool clear = true;
    for (const JunctionEnd& from : froms) {
      const RoadElementSpec& e = net.elements[from.element];
      const std::optional<JunctionEnd> to = e.first_node == e.last_node ? std::nullopt : pick_turn(net, from, kind->turn, tos);
      if (!to) clear = false;
      else turns.push_back({from, *to});
    }
    if (!clear) {
      ++out.dropped["turn restriction whose turn is unclear at its node (not written)"];
      continue;
    }
    auto& junction = out.junctions[node];
    bool applied = false;
    for (const auto& [from, to] : turns) {
      if (to.element == from.element) {
        // Back onto the arriving element, which the links never offer:
        // forbidding it changes nothing, allowing only it cannot be said.
        applied = applied || !kind->only;
        continue;
      }
      auto [it, added] = junction.try_emplace(from);
      if (added) {
        for (const JunctionEnd& t : at) {
          if (t.element != from.element) it->second.push_back(t);
        }
      }
      std::vector<JunctionEnd>& allowed = it->second;
      if (kind->only) {
        const bool has = std::find(allowed.begin(), allowed.end(), to) != allowed.end();
        allowed.clear();
        if (has) allowed.push_back(to);
      } else {
        allowed.erase(std::remove(allowed.begin(), allowed.end(), to), allowed.end());
      }
      applied = true;
    }
    if (applied) ++out.written;
    else ++out.dropped["turn restriction whose turn is unclear at its node (not written)"];
  }
  // An approach that may turn nowhere cannot be said with paths (the
  // router would follow the plain links); such contradictions are left out.
  for (auto& [node, approaches] : out.junctions) {
    for (auto it = approaches.begin(); it != approaches.end();) {
      if (it->second.empty()) {
        ++out.dropped["junction approach that its restrictions leave no way on (not written)"];
        it = approaches.erase(it);
      } else {
        std::sort(it->second.begin(), it->second.end());
        ++it;
      }
    }
  }
  return out;
}

}  // namespace zgeo_osm
