/*
 * Runs each candidate through the rules in turn and ranks the candidates by their summed totals.
 */
#include "positioning/matching/MMRuleSet.h"

#include <algorithm>

#include "positioning/matching/MMRules.h"

namespace zpos {

MMRuleSet::MMRuleSet(PositionEngine* engine)
    : m_rules{std::make_unique<DistToGpsMMRule>(engine), std::make_unique<OnStreetMMRule>(engine),
              std::make_unique<ConnectedMMRule>(engine), std::make_unique<ArcMMRule1>(engine),
              std::make_unique<OnRouteMMRule>(engine)} {}

MMCandidate* MMRuleSet::score_and_sort(zcore::GVector<MMCandidate>& candidates, const MMCandidate* previous) const {
  // Rules add to the existing total, so a caller that scores the same candidates again must zero
  // their totals first, as match_fix does for the rival.
  for (MMCandidate& c : candidates)
    for (const auto& rule : m_rules) rule->apply(c, previous);
  std::stable_sort(candidates.begin(), candidates.end(),
                   [](const MMCandidate& a, const MMCandidate& b) { return a.total > b.total; });
  return candidates.empty() ? nullptr : &candidates[0];
}

}  // namespace zpos
