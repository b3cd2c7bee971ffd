#pragma once
// Route requests over small written networks: a row of roads west to east
// on PlacementNetwork's grid, and polls of a request or leg to their end.
#include <gtest/gtest.h>

#include <memory>

#include "routing/edges/EdgeNetwork.h"
#include "routing/route/GRoute.h"
#include "routing/route/GRouteLeg.h"

namespace zgeo_test {

// Roads r[0] .. r[n-1] from junction (i, 0) to (i + 1, 0), of the classes
// given.
struct LegRow {
  EdgeNetwork net;
  std::vector<zcore::ElementId> r;
  explicit LegRow(std::vector<uint32_t> classes = {6, 6, 6, 6, 6}) {
    for (uint32_t i = 0; i < classes.size(); ++i)
      r.push_back(net.road(PlacementNetwork::node(i, 0), PlacementNetwork::node(i + 1, 0), classes[i]));
  }
  // A point beside road i at fraction f.
  static zcore::PackedGeoCoordinate at(double x) { return PlacementNetwork::node(x, 0); }
};

// Polls until done (or a failure), at most `limit` polls; the last answer.
inline zcore::Status poll_route(zcore::GRoute& route, bool& done, uint32_t budget = 1000, uint32_t limit = 100000) {
  zcore::Status s = zcore::kOk;
  done = false;
  for (uint32_t i = 0; i < limit && !done; ++i) {
    s = route.poll(done, budget);
    if (s != zcore::kOk) break;
  }
  return s;
}

inline zcore::Status poll_leg(zcore::GRouteLeg& leg, bool& done, uint32_t budget = 1000) {
  zcore::Status s = zcore::kOk;
  done = false;
  for (uint32_t i = 0; i < 100000 && !done; ++i) {
    s = leg.poll(done, budget);
    if (s != zcore::kOk) break;
  }
  return s;
}

}  // namespace zgeo_test
