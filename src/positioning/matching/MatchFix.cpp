// Matching of one fix: the stationary filter, the candidates, the two
// hypotheses (current match and rival) with the rival's hysteresis, the
// reload of the matched element and the heading.
#include "common/geometry/GeoDistance.h"
#include "mapdata/roads/RoadElementLookups.h"
#include "positioning/engine/PositionEngine.h"
#include "positioning/matching/RivalHysteresis.h"

namespace zpos {

namespace {

// A rival takes over at once by more than this margin...
constexpr int32_t kTakeoverMargin = 40;
// ...or on the fix after kTakeoverCount fixes on which it won by more than
// kCountMargin since the count was last cleared.
constexpr int32_t kCountMargin = 5;
constexpr uint16_t kTakeoverCount = 5;
constexpr double kMovingSpeed = 1.4;  // m/s
constexpr uint32_t kStationaryMetres = 20;

}  // namespace

bool rival_takes_over(bool has_rival, int32_t rival_total, int32_t current_total, uint16_t& count) {
  const int64_t lead = static_cast<int64_t>(rival_total) - current_total;
  if (!has_rival || lead <= 0) {
    count = 0;
    return false;
  }
  if (lead > kCountMargin && count < UINT16_MAX) ++count;
  if (count > kTakeoverCount || lead > kTakeoverMargin) {
    count = 0;
    return true;
  }
  return false;
}

zcore::Status PositionEngine::reload_matched_element() {
  const uint32_t load = m_candidates->area_loads();
  if (m_reloaded && m_reloaded_in_load == load && m_reloaded->id == m_match->element->id) {
    m_match->element.emplace(*m_reloaded, m_match->direction());
    return zcore::kOk;
  }
  zcore::GVector<zcore::ElementId> ids;
  if (ids.push_back(m_match->element->id) != 0) return zcore::kOutOfMemory;
  zcore::GVector<zcore::GRoadElement> loaded;
  const zcore::Status s = reload_source
                              ? zcore::load_road_elements(m_manager, ids, loaded, false, *reload_source)
                              : zcore::load_road_elements(m_manager, ids, loaded, false);
  if (s != zcore::kOk) return s;
  if (loaded.empty()) return zcore::kOk;
  m_match->element.emplace(loaded[0], m_match->direction());
  m_reloaded.emplace(loaded[0]);
  m_reloaded_in_load = load;
  return zcore::kOk;
}

zcore::Status PositionEngine::match_fix(const GPSPos& fix, uint32_t& changed) {
  if (!fix.is_valid()) {
    changed = 0;
    return zcore::kOk;
  }
  changed = 1;
  // Stationary filter: below walking speed a fix counts as a move only 20 m
  // or more from the last accepted point. A NaN speed counts as moving.
  const bool slow = fix.speed < kMovingSpeed;
  const bool none = m_last_accepted.x == 0 && m_last_accepted.y == 0;
  if (!slow || none || zcore::distance_m(m_last_accepted, fix.position()) >= kStationaryMetres)
    m_last_accepted = fix.position();
  else
    changed = 0;
  if (changed == 0 && m_candidates->has_cached_area()) return zcore::kOk;

  const zcore::Status collected = m_candidates->collect(fix, search_radius);
  if (collected != zcore::kOk) return collected;
  zcore::GVector<MMCandidate>& candidates = m_candidates->candidates();
  if (!(m_flags & kOffRoadOnlyWithoutRoad) || candidates.empty())
    candidates.push_back(MMCandidate(fix, fix.position(), nullptr, 0));
  if (candidates.empty()) return zcore::kOutOfMemory;

  // The current match is scored against the previous one, the rival against
  // the previous rival: each carries its own history.
  std::unique_ptr<MMCandidate> previous = std::move(m_match);
  m_match = std::make_unique<MMCandidate>(*m_rules->score_and_sort(candidates, previous.get()));
  previous.reset();
  std::unique_ptr<MMCandidate> old_rival = std::move(m_rival);
  // Whether the rival's hypothesis puts the new current match first: then
  // its best is no rival, and the runner-up it keeps must not win against a
  // total scored on the other hypothesis's history (which installed a
  // candidate farther from the fix than the one both hypotheses prefer).
  bool rival_agrees = false;
  if (candidates.size() > 1) {
    for (MMCandidate& c : candidates) c.total = 0;
    m_rules->score_and_sort(candidates, old_rival.get());
    rival_agrees = MMCandidate::same_match(candidates[0], *m_match);
    for (const MMCandidate& c : candidates) {
      if (MMCandidate::same_match(c, *m_match)) continue;
      m_rival = std::make_unique<MMCandidate>(c);
      break;
    }
  }
  old_rival.reset();

  if (rival_takes_over(m_rival && !rival_agrees, m_rival ? m_rival->total : 0, m_match->total, m_rival_count)) {
    std::swap(m_match, m_rival);
    ++m_takeovers;
  }

  if (m_match->has_element()) {
    const zcore::Status s = reload_matched_element();
    if (s != zcore::kOk) return s;
  }
  if (m_match->has_element())
    m_heading = static_cast<int32_t>(zcore::heading_512(m_match->segment_start(), m_match->segment_end()));
  else
    m_heading = course_to_512(m_match->fix.course);
  return zcore::kOk;
}

}  // namespace zpos
