#include "osm2cdt/TurnRestrictions.h"

#include <algorithm>
#include <functional>
#include <cmath>
#include <optional>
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

// Direction code bit 0 drives an element towards its end, bit 1 towards its
// start; a road closed to cars (code 0) is driven towards neither.
bool drivable_towards(const RoadTags& road, bool at_end) { return (direction_code(road) & (at_end ? 1 : 2)) != 0; }

// The elements of a way that touch a node, and those that can be driven
// towards it.
struct WayAtNode {
  std::vector<JunctionEnd> all;
  std::vector<JunctionEnd> arriving;
};

class Planner {
 public:
  Planner(const RoadNetwork& net, const OsmExtract& extract, TurnRestrictions& out)
      : m_net(net), m_extract(extract), m_out(out) {
    for (uint32_t e = 0; e < net.elements.size(); ++e) {
      m_touches[net.elements[e].first_node].push_back({e, false});
      m_touches[net.elements[e].last_node].push_back({e, true});
      m_by_way[net.elements[e].way_id].push_back(e);
    }
  }

  void add(const OsmRestriction& r) {
    const std::optional<Kind> kind = parse_kind(r.value);
    if (!kind) return drop("turn restriction of another kind (not written)");
    if (r.from.size() != 1 || r.to.size() != 1 || r.via_nodes.size() + r.via_ways.size() != 1) {
      return drop("turn restriction without one from way, via and to way (not written)");
    }
    if (r.via_nodes.empty()) return add_over_way(r, *kind);
    const int64_t node = r.via_nodes[0];
    const WayAtNode from = at(r.from[0], node), to = at(r.to[0], node);
    if (from.arriving.empty() || to.all.empty()) return drop("turn restriction whose roads do not meet at its node (not written)");
    // Every approach over the from way gets the turn; a from way through
    // the node has two.
    std::vector<std::pair<JunctionEnd, JunctionEnd>> turns;
    for (const JunctionEnd& a : from.arriving) {
      const RoadElementSpec& e = m_net.elements[a.element];
      const std::optional<JunctionEnd> b =
          e.first_node == e.last_node ? std::nullopt : pick_turn(a.element, arrival(e, a.end), kind->turn, to.all);
      if (!b) return drop(kUnclear);
      turns.push_back({a, *b});
    }
    bool applied = false;
    for (const auto& turn : turns) {
      const JunctionEnd a = turn.first, b = turn.second;
      if (b.element == a.element) {
        // Back onto the arriving element, which the links never offer:
        // forbidding it changes nothing, allowing only it cannot be said.
        applied = applied || !kind->only;
        continue;
      }
      std::vector<TurnPath>& paths = approach(node, a);
      auto enters = [&](const TurnPath& p) { return p.front() == b; };
      if (kind->only) paths.erase(std::remove_if(paths.begin(), paths.end(), std::not_fn(enters)), paths.end());
      else paths.erase(std::remove_if(paths.begin(), paths.end(), enters), paths.end());
      applied = true;
    }
    if (!applied) return drop(kUnclear);
    ++m_out.written;
  }

  // Approaches that may go nowhere cannot be said with paths (the router
  // would follow the plain links): such contradictions are left out.
  void finish() {
    for (auto& [node, approaches] : m_out.junctions) {
      for (auto it = approaches.begin(); it != approaches.end();) {
        if (it->second.empty()) {
          drop("junction approach that its restrictions leave no way on (not written)");
          it = approaches.erase(it);
        } else {
          std::sort(it->second.begin(), it->second.end());
          ++it;
        }
      }
    }
  }

 private:
  static constexpr const char* kUnclear = "turn restriction whose turn is unclear at its node (not written)";

  void drop(const char* reason) { ++m_out.dropped[reason]; }

  WayAtNode at(int64_t way, int64_t node) const {
    WayAtNode out;
    auto it = m_touches.find(node);
    if (it == m_touches.end()) return out;
    for (const JunctionEnd& t : it->second) {
      const RoadElementSpec& e = m_net.elements[t.element];
      if (e.way_id != way) continue;
      out.all.push_back(t);
      if (drivable_towards(m_extract.ways[e.way_index].road, t.end)) out.arriving.push_back(t);
    }
    return out;
  }

  // The paths of an approach, at first every element of the junction but
  // the approach itself.
  std::vector<TurnPath>& approach(int64_t node, JunctionEnd a) {
    auto [it, added] = m_out.junctions[node].try_emplace(a);
    if (added) {
      for (const JunctionEnd& t : m_touches.at(node)) {
        if (t.element != a.element) it->second.push_back({t});
      }
    }
    return it->second;
  }

  // The one candidate that the turn names, seen from a route arriving with
  // heading `in` over element `from`; nothing when none or several fit.
  std::optional<JunctionEnd> pick_turn(uint32_t from, double in, Turn turn, const std::vector<JunctionEnd>& candidates) const {
    if (candidates.size() == 1) return candidates[0];
    std::vector<JunctionEnd> fit;
    for (const JunctionEnd& c : candidates) {
      if (turn == Turn::kUTurn && c.element == from) return c;
      const double a = turn_angle(in, departure(m_net.elements[c.element], c.end));
      const bool fits = turn == Turn::kLeft       ? a < -kTurnDegrees && a > -kUTurnDegrees
                        : turn == Turn::kRight    ? a > kTurnDegrees && a < kUTurnDegrees
                        : turn == Turn::kStraight ? std::fabs(a) < kStraightDegrees
                                                  : std::fabs(a) >= kUTurnDegrees;
      if (fits) fit.push_back(c);
    }
    if (fit.size() != 1) return std::nullopt;
    return fit[0];
  }

  // From a way over a via way of one element W to a way: at the junction
  // where the from way meets W, the approach's way on over W is spelled out
  // as [W, Y] for every element Y at W's far end, and the turn is taken
  // from the whole manoeuvre (the from way's heading into the junction
  // against the to way's heading out of the far end).
  void add_over_way(const OsmRestriction& r, Kind kind) {
    auto via = m_by_way.find(r.via_ways[0]);
    if (via == m_by_way.end()) return drop("turn restriction whose roads do not meet at its node (not written)");
    if (via->second.size() != 1) return drop("turn restriction over a way of more than one element (not written)");
    const uint32_t w = via->second[0];
    const RoadElementSpec& we = m_net.elements[w];
    const RoadTags& wroad = m_extract.ways[we.way_index].road;
    // Which end of W the route enters by: where the from way arrives and
    // the to way leaves from the other end, W driven from one to the other.
    std::vector<bool> entries;  // true: enters W at its end
    for (bool enter_at_end : {false, true}) {
      const int64_t n1 = enter_at_end ? we.last_node : we.first_node, n2 = enter_at_end ? we.first_node : we.last_node;
      if (n1 == n2 || !drivable_towards(wroad, !enter_at_end)) continue;
      if (!at(r.from[0], n1).arriving.empty() && !at(r.to[0], n2).all.empty()) entries.push_back(enter_at_end);
    }
    if (entries.empty()) return drop("turn restriction whose roads do not meet at its node (not written)");
    if (entries.size() != 1) return drop(kUnclear);
    const bool enter_at_end = entries[0];
    const int64_t n1 = enter_at_end ? we.last_node : we.first_node, n2 = enter_at_end ? we.first_node : we.last_node;
    const JunctionEnd w_in{w, enter_at_end}, w_out{w, !enter_at_end};
    std::vector<JunctionEnd> tos;
    for (const JunctionEnd& t : at(r.to[0], n2).all) {
      if (t.element != w) tos.push_back(t);
    }
    if (tos.empty()) return drop(kUnclear);
    std::vector<std::pair<JunctionEnd, JunctionEnd>> turns;
    for (const JunctionEnd& a : at(r.from[0], n1).arriving) {
      if (a.element == w) continue;
      const std::optional<JunctionEnd> b = pick_turn(a.element, arrival(m_net.elements[a.element], a.end), kind.turn, tos);
      if (!b) return drop(kUnclear);
      turns.push_back({a, *b});
    }
    if (turns.empty()) return drop("turn restriction whose roads do not meet at its node (not written)");
    for (const auto& [a, b] : turns) {
      std::vector<TurnPath>& paths = approach(n1, a);
      // Spell out the ways on over W once.
      auto plain = std::find(paths.begin(), paths.end(), TurnPath{w_in});
      if (plain != paths.end()) {
        paths.erase(plain);
        for (const JunctionEnd& y : m_touches.at(n2)) {
          if (!(y == w_out)) paths.push_back({w_in, y});
        }
      }
      const TurnPath over{w_in, b};
      if (kind.only) {
        const bool open = std::find(paths.begin(), paths.end(), over) != paths.end();
        paths.clear();
        if (open) paths.push_back(over);
      } else {
        paths.erase(std::remove(paths.begin(), paths.end(), over), paths.end());
      }
    }
    ++m_out.written;
  }

  const RoadNetwork& m_net;
  const OsmExtract& m_extract;
  TurnRestrictions& m_out;
  std::unordered_map<int64_t, std::vector<JunctionEnd>> m_touches;
  std::unordered_map<int64_t, std::vector<uint32_t>> m_by_way;
};

}  // namespace

TurnRestrictions plan_turn_restrictions(const RoadNetwork& net, const OsmExtract& extract) {
  TurnRestrictions out;
  Planner planner(net, extract, out);
  for (const OsmRestriction& r : extract.restrictions) planner.add(r);
  planner.finish();
  return out;
}

}  // namespace zgeo_osm
