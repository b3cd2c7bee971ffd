#pragma once
// A route's cost priced over the reference's own edges, and percentiles of
// the ratios of such costs.
#include <algorithm>
#include <vector>

#include "fixtures/ReferenceGraph.h"

namespace zgeo_test {

// A path's cost over the reference's own edges between its first and its
// last element, the route's heading penalty left out: the cheapest edge
// from each element to the next, or a through path's edge to the element
// after its run. 0 when a step has no edge. It prices the start and target
// elements' own edges in full, not in part, so a route leaving the start
// the other way can come out below the optimum (down to 0.8): the ratios
// are figures, not a bound.
inline uint64_t inner_cost(const zgeo_fixtures::ReferenceGraph& g, const std::vector<zcore::ElementId>& path) {
  uint64_t sum = 0;
  for (size_t i = 0; i + 1 < path.size();) {
    const uint32_t v = g.vertex_of(path[i]);
    if (v == zgeo_fixtures::ReferenceGraph::kNone) return 0;
    size_t next = 0;
    uint32_t best = ~0u;
    for (size_t j = i + 1; j < path.size() && j <= i + 33 && best == ~0u; ++j) {
      const uint32_t w = g.vertex_of(path[j]);
      for (uint32_t e = g.first_edge(v); w != zgeo_fixtures::ReferenceGraph::kNone && e < g.first_edge(v + 1); ++e)
        if (g.head(e) == w && g.cost(e) < best) {
          best = g.cost(e);
          next = j;
        }
    }
    if (best == ~0u) return 0;
    sum += best;
    i = next;
  }
  return sum;
}

inline double percentile(std::vector<double> v, double p) {
  if (v.empty()) return 0;
  std::sort(v.begin(), v.end());
  return v[static_cast<size_t>(p * static_cast<double>(v.size() - 1))];
}

}  // namespace zgeo_test
