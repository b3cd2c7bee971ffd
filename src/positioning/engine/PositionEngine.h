#pragma once
// The positioning engine: takes fixes from its fix queue, may advance the
// newest by dead reckoning, matches it to a road element, may advance the
// match along its element (and the route) when fixes stop, and keeps the
// matched position, its heading and whether the last update moved it.
#include <cstdint>
#include <memory>
#include <optional>

#include "common/core/Status.h"
#include "common/geometry/PackedGeoCoordinate.h"
#include "positioning/engine/GRouteClient.h"
#include "positioning/fixes/GPS.h"
#include "positioning/matching/MMCandidateList.h"
#include "positioning/matching/MMRuleSet.h"
#include "positioning/simulator/GPSSimulator.h"

namespace zcore {
class GMapDataManager;
class GRouteLeg;
class RoadPolylineSource;
}  // namespace zcore

namespace zpos {

class PositionEngine {
 public:
  // Bits of the flag word.
  enum : uint32_t {
    kModeMask = 0x3,
    kOffRoadOnlyWithoutRoad = 0x4,  // the fix is a candidate only when no road is
    kNewestFixOnly = 0x8,
    kDeadReckoning = 0x10,  // with kNewestFixOnly
    kRouteExtrapolation = 0x20,
  };
  static constexpr uint32_t kDefaultFlags = 0x3D;
  static constexpr double kDefaultSimulatorSpeed = 13.89;

  PositionEngine(zcore::GMapDataManager* manager, zcore::GRouteLeg* leg);
  ~PositionEngine();
  PositionEngine(const PositionEngine&) = delete;
  PositionEngine& operator=(const PositionEngine&) = delete;

  // The value with bits 0-1 kept at the current mode.
  void set_flags(uint32_t value) { m_flags = (value & ~kModeMask) | get_mode(); }
  uint32_t get_mode() const { return m_flags & kModeMask; }
  uint32_t flags() const { return m_flags; }

  // One positioning step: 0; 6 when there is no match afterwards; the status
  // of a failed match or extrapolation (changed then means nothing).
  zcore::Status update(uint32_t& changed);
  // Drops the candidates, the cached elements and area, the match and the
  // rival; the other state stays.
  void reset();

  bool get_matched_point(uint32_t& x, uint32_t& y) const;
  // The match's own record (valid until the next update or reset) and its
  // segment.
  bool get_matched_element(const zcore::GRoadElement*& element, uint16_t& segment) const;
  // Point, heading and the fix's speed when the last update moved it, else
  // 0.0; false (outputs untouched) without a match.
  bool get_position(uint32_t& x, uint32_t& y, int32_t& heading, double& speed) const;
  // The match's fix speed, 0.0 without a match; always true.
  bool get_speed(double& speed) const;

  // Matches one fix (see MatchFix.cpp): 0 or a map-data status.
  zcore::Status match_fix(const GPSPos& fix, uint32_t& changed);
  // The current match moved ms milliseconds along its element at its fix
  // speed into candidate: 0; 6 without a usable element or when the distance
  // runs past the element and no route node continues it.
  zcore::Status extrapolate_along_route(MMCandidate& candidate, uint32_t ms, uint32_t& changed);

  GPS& fix_queue() { return m_gps; }
  const GPS& fix_queue() const { return m_gps; }
  GPSSimulator& simulator() { return m_simulator; }
  MMCandidateList& candidate_list() { return *m_candidates; }
  const MMCandidateList& candidate_list() const { return *m_candidates; }
  const MMRuleSet& rule_set() const { return *m_rules; }
  const MMCandidate* current_match() const { return m_match.get(); }
  const MMCandidate* rival() const { return m_rival.get(); }
  int32_t heading() const { return m_heading; }
  uint16_t rival_count() const { return m_rival_count; }
  uint32_t dead_reckoning_steps() const { return m_dr_steps; }
  zcore::PackedGeoCoordinate last_accepted_point() const { return m_last_accepted; }
  uint32_t changed() const { return m_changed; }
  // Fixes on which the rival took the current match's place, since
  // construction.
  uint32_t rival_takeovers() const { return m_takeovers; }

  // Owners set these; the engine never changes them.
  zcore::GRouteLeg* route_leg = nullptr;
  zcore::GRouteClient* route_client = nullptr;
  uint32_t search_radius = 60;
  double speed_factor = 1.0;
  uint32_t dead_reckoning_lead = 2000;
  // Where the reload of a matched element takes its polyline from; null:
  // the map data's geometry walker. Tests put a failing source here.
  zcore::RoadPolylineSource* reload_source = nullptr;

 private:
  // Dead reckoning of a fix age milliseconds old along its course.
  void dead_reckon(GPSPos& fix, uint32_t age) const;
  // The route client's last route node when it holds the candidate's
  // element in the candidate's direction (reverse bit for direction 2),
  // else null: the node whose successors continue a match past its element.
  const zcore::GRouteNode* continuing_route_node(const MMCandidate& candidate) const;
  // Step 12 of matching: the matched element's full record with names.
  zcore::Status reload_matched_element();

  zcore::GMapDataManager* m_manager;
  uint32_t m_flags = kDefaultFlags;
  std::unique_ptr<MMRuleSet> m_rules;
  GPS m_gps{3};
  GPSSimulator m_simulator{&m_gps};
  std::unique_ptr<MMCandidateList> m_candidates;
  zcore::PackedGeoCoordinate m_last_accepted;
  uint32_t m_changed = 0;
  std::unique_ptr<MMCandidate> m_match;
  std::unique_ptr<MMCandidate> m_rival;
  int32_t m_heading = 0;
  uint16_t m_rival_count = 0;
  uint32_t m_dr_steps = 0;
  uint32_t m_takeovers = 0;
  // The record of the last reload and the candidate list's area load it
  // was made in: a match on the same element within that load reuses it.
  std::optional<zcore::GRoadElement> m_reloaded;
  uint32_t m_reloaded_in_load = 0;
};

}  // namespace zpos
