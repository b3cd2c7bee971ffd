// Chaining element geometries into a location's polyline: the merge of one
// geometry into the polyline in each of its cases, passes over elements,
// and the orientation from the first element's direction code.
#include <gtest/gtest.h>

#include <vector>

#include "traffic/location/TMCPolylineChain.h"

using namespace zcore;

namespace {

using Points = std::vector<PackedGeoCoordinate>;

// p0 .. p9 along a line; x1 .. x3 off it.
PackedGeoCoordinate p(uint32_t i) { return {1000 + 100 * i, 5000 + 30 * i}; }
PackedGeoCoordinate x(uint32_t i) { return {90000 + 10 * i, 1000 * i}; }

TMCPoints make(const Points& v) {
  TMCPoints out;
  for (const auto& q : v) out.push_back(q);
  return out;
}
Points flat(const TMCPoints& v) { return {v.begin(), v.end()}; }

GRoadElement element(uint32_t index, const Points& points, uint32_t direction = 3) {
  TMCPoints g = make(points);
  return GRoadElement({make_index_word(53, index), 0x10000001}, g, direction, nullptr, nullptr, 0, 0, 0);
}

struct MergeCase {
  const char* name;
  Points p, g;
  bool merged;
  Points out;
};

}  // namespace

TEST(TMCPolylineChainTest, MergeTable) {
  const Points P = {p(0), p(1), p(2), p(3)};
  const MergeCase cases[] = {
      {"empty polyline takes the geometry", {}, {p(0), p(1)}, true, {p(0), p(1)}},
      {"one point never merges", {p(0)}, {p(0), p(1)}, false, {p(0)}},
      {"last meets start, with P", P, {x(2), x(1), p(0)}, true, {x(2), x(1), p(0), p(1), p(2), p(3)}},
      {"last meets start, against P", P, {x(1), p(3), p(2), p(1), p(0)}, true, {p(0), p(1), p(2), p(3), x(1)}},
      {"last meets end, with P", P, {x(1), p(0), p(1), p(2), p(3)}, true, {x(1), p(0), p(1), p(2), p(3)}},
      {"last meets end, against P", P, {x(1), x(2), p(3)}, true, {p(0), p(1), p(2), p(3), x(2), x(1)}},
      {"first meets start, forward", P, {p(0), p(1), p(2), p(3), x(1)}, true, {p(0), p(1), p(2), p(3), x(1)}},
      {"first meets start, backward", P, {p(0), x(1), x(2)}, true, {x(2), x(1), p(0), p(1), p(2), p(3)}},
      {"first meets end, forward", P, {p(3), x(1), x(2)}, true, {p(0), p(1), p(2), p(3), x(1), x(2)}},
      {"first meets end, backward", P, {p(3), p(2), p(1), p(0), x(1)}, true, {x(1), p(0), p(1), p(2), p(3)}},
      {"inside, forward", P, {p(1), p(2)}, true, P},
      {"inside, backward", P, {p(2), p(1)}, true, P},
      {"touches at a point, then diverges", P, {p(2), x(1), x(2)}, false, P},
      {"ends on a point, diverges before", P, {x(1), x(2), p(1)}, false, P},
      {"runs along, then differs", P, {p(1), p(2), x(3)}, false, P},
      {"no common point", P, {x(1), x(2)}, false, P},
      {"a geometry of one point", P, {p(0)}, false, P},
  };
  for (const MergeCase& c : cases) {
    TMCPoints poly = make(c.p);
    EXPECT_EQ(merge_tmc_geometry(poly, make(c.g)), c.merged) << c.name;
    EXPECT_EQ(flat(poly), c.out) << c.name;
  }
}

// Passes run from the last element to the first: C starts the polyline, A
// joins it, B meets nothing until the next pass. An element without
// geometry drops out; one that touches the polyline and diverges stays out.
TEST(TMCPolylineChainTest, ChainsInPassesAndLeavesOutWhatDoesNotRunOn) {
  GVector<GRoadElement> elements;
  elements.push_back(element(0, {p(3), x(1)}));        // touches A at p3, diverges
  elements.push_back(element(1, {p(2), p(3), p(4)}));  // A
  elements.push_back(element(2, {p(0), p(1), p(2)}));  // B, meets only A
  elements.push_back(element(3, {}));                  // no geometry
  elements.push_back(element(4, {p(4), p(5)}));        // C
  TMCPoints poly;
  chain_tmc_polyline(elements, poly);
  EXPECT_EQ(flat(poly), (Points{p(0), p(1), p(2), p(3), p(4), p(5)}));
}

TEST(TMCPolylineChainTest, OrientationFollowsTheFirstElementsDirection) {
  struct Case {
    uint32_t direction;
    bool starts_at_first;
    bool reversed;
  };
  const Case cases[] = {{1, true, false}, {1, false, true}, {2, true, true}, {2, false, false}, {3, true, false}, {0, false, false}};
  for (const Case& c : cases) {
    GVector<GRoadElement> elements;
    elements.push_back(element(0, {x(1), x(2)}, 1));  // holds no polyline point
    elements.push_back(element(1, {p(0), p(1), p(2)}, c.direction));
    elements.push_back(element(2, c.starts_at_first ? Points{p(0), x(3)} : Points{x(3), p(0)}, 3 - c.direction % 3));
    const Points line = c.starts_at_first ? Points{p(0), p(1), p(2)} : Points{p(2), p(1), p(0)};
    TMCPoints poly = make(line);
    orient_tmc_polyline(elements, poly);
    Points want = line;
    if (c.reversed) want = Points(line.rbegin(), line.rend());
    EXPECT_EQ(flat(poly), want) << c.direction << " " << c.starts_at_first;
  }
}
