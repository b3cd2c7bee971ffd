#pragma once
// The map-matching rule base: a weighted score of one candidate against the
// previous match of its hypothesis.
#include <cstdint>

#include "positioning/matching/MMCandidate.h"

namespace zpos {

class PositionEngine;

class MMRule {
 public:
  MMRule(double weight_, PositionEngine* engine_, bool doubling_)
      : weight(weight_), engine(engine_), doubling(doubling_) {}
  virtual ~MMRule() = default;

  virtual int32_t score(const MMCandidate& candidate, const MMCandidate* previous) const = 0;
  // Adds score x weight, truncated; twice that for a doubling rule when
  // 2 x the fix's accuracy exceeds the fix queue's accuracy limit.
  void apply(MMCandidate& candidate, const MMCandidate* previous) const;

  double weight;
  PositionEngine* engine;
  bool doubling;
};

}  // namespace zpos
