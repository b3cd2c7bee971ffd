#pragma once
// The five map-matching rules, in the order the rule set applies them.
#include "positioning/matching/MMRule.h"

namespace zpos {

// 0.3: minus the whole metres from the projected point to the fix.
class DistToGpsMMRule : public MMRule {
 public:
  explicit DistToGpsMMRule(PositionEngine* e) : MMRule(0.3, e, false) {}
  int32_t score(const MMCandidate& candidate, const MMCandidate* previous) const override;
};

// 1.0, doubling: 100 on a road element, 0 off road.
class OnStreetMMRule : public MMRule {
 public:
  explicit OnStreetMMRule(PositionEngine* e) : MMRule(1.0, e, true) {}
  int32_t score(const MMCandidate& candidate, const MMCandidate* previous) const override;
};

// 1.5, doubling: 0 when the candidate stays on the previous element or
// starts where it ends in travel direction, else -100.
class ConnectedMMRule : public MMRule {
 public:
  explicit ConnectedMMRule(PositionEngine* e) : MMRule(1.5, e, true) {}
  int32_t score(const MMCandidate& candidate, const MMCandidate* previous) const override;
};

// 2.0: 0 for a course along the segment down to -100 for the opposite one;
// 0 off road, below 1.4 m/s or with an unknown course.
class ArcMMRule1 : public MMRule {
 public:
  explicit ArcMMRule1(PositionEngine* e) : MMRule(2.0, e, false) {}
  int32_t score(const MMCandidate& candidate, const MMCandidate* previous) const override;
};

// 1.0, doubling: 0, 50 or 100 for the candidate's position on the route
// ahead, from the route client's route nodes: 0 without a route client,
// when no node near ahead holds the element, or when it travels that
// element the other way; 100 for an element with attribute 0x1000, else 50.
class OnRouteMMRule : public MMRule {
 public:
  explicit OnRouteMMRule(PositionEngine* e) : MMRule(1.0, e, true) {}
  int32_t score(const MMCandidate& candidate, const MMCandidate* previous) const override;
};

}  // namespace zpos
