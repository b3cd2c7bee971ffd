#pragma once
// The five map-matching rules, applied in order, and the sort of the
// candidates by their totals.
#include <array>
#include <memory>

#include "common/containers/GVector.h"
#include "positioning/matching/MMRule.h"

namespace zpos {

class MMRuleSet {
 public:
  explicit MMRuleSet(PositionEngine* engine);

  // Applies every rule to every candidate in vector order, then sorts by
  // total, highest first. The sort is stable, so equal totals keep vector
  // order and results can be reproduced. The first candidate, or null for
  // none.
  MMCandidate* score_and_sort(zcore::GVector<MMCandidate>& candidates, const MMCandidate* previous) const;

  const MMRule& rule(uint32_t i) const { return *m_rules[i]; }
  static constexpr uint32_t kRuleCount = 5;

 private:
  std::array<std::unique_ptr<MMRule>, kRuleCount> m_rules;
};

}  // namespace zpos
