#pragma once
// A route search run to its end: steps of a budget until no work is left,
// then the extracted route with its elements' direction bits.
#include <vector>

#include "routing/router/GRouter.h"

namespace zgeo_test {

struct RouteRun {
  uint32_t flags = 0;
  uint32_t settled = 0;
  uint32_t steps = 0;
  // Elements in driving order, bit 23 set where travelled first to last.
  std::vector<zcore::ElementId> path;
  std::vector<uint8_t> directions;
  std::vector<uint16_t> lengths;
  std::vector<uint8_t> speeds;
};

inline RouteRun run_route(zcore::GRouter& router, uint32_t budget) {
  RouteRun r;
  while (router.step(budget)) ++r.steps;
  r.flags = router.result_flags();
  r.settled = router.settled_count();
  zcore::GVector<zcore::ElementId> e;
  zcore::GVector<uint8_t> d, s;
  zcore::GVector<uint16_t> l;
  const uint32_t n = router.extract_path(e, &d, &l, &s);
  for (uint32_t i = 0; i < n && i < e.size(); ++i) {
    const bool along = i < d.size() ? d[i] == 0 : true;
    r.path.push_back({e[i].index_word | (along && d.size() ? zcore::kDirectionBit : 0), e[i].qnr});
    if (i < d.size()) r.directions.push_back(d[i]);
    if (i < l.size()) r.lengths.push_back(l[i]);
    if (i < s.size()) r.speeds.push_back(s[i]);
  }
  return r;
}

// A new search between two points, run to its end; a start that fails
// gives its flags alone.
inline RouteRun start_and_run(zcore::GRouter& router, const zcore::PackedGeoCoordinate& a,
                              const zcore::PackedGeoCoordinate& b, uint16_t options, uint32_t budget = 1000) {
  if (router.start(a, b, options, false, nullptr, nullptr, 0, nullptr, nullptr, nullptr, nullptr) != zcore::kOk) {
    RouteRun failed;
    failed.flags = router.result_flags();
    return failed;
  }
  return run_route(router, budget);
}

// Two runs that ended alike: flags, settled vertices and the whole route.
inline bool same_run(const RouteRun& a, const RouteRun& b) {
  return a.flags == b.flags && a.settled == b.settled && a.path == b.path && a.directions == b.directions &&
         a.lengths == b.lengths && a.speeds == b.speeds;
}

}  // namespace zgeo_test
