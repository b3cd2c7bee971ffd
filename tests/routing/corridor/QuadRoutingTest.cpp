// The quad search over a written highway network and corridor files
// written for it: the corridor and its rings, the same-quad case, the ring-2
// start, entries that reach nothing, ferry exits and the failures.
#include <gtest/gtest.h>

#include <algorithm>
#include <vector>

#include "common/geometry/Qnr.h"
#include "fixtures/QuadRouteWriter.h"
#include "routing/corridor/QuadRouting.h"
#include "routing/networks/NetworkReadBack.h"

namespace {

using zcore::ElementId;
using zcore::QuadRouteTable;
using zcore::QuadRouting;
using zgeo_fixtures::QuadEntrySpec;
using zgeo_fixtures::QuadExitSpec;
using zgeo_fixtures::QuadRecordSpec;
using zgeo_fixtures::QuadRouteWriter;
using zgeo_fixtures::RoadNetworkWriter;
using zgeo_fixtures::RoadSpec;

constexpr uint32_t C = 8000, R = 6000, kQuads = 10;

uint32_t quad(uint32_t col, uint32_t row = R) { return zcore::qnr_make(col, row, 14); }
zcore::PackedGeoCoordinate centre(uint32_t col, uint32_t row = R) {
  return {(col << 18) + (1u << 17), (row << 18) + (1u << 17)};
}
ElementId highway(uint32_t i) { return {zcore::make_index_word(53, 0), quad(C + i)}; }

// A highway along row R from the centre of quad C to that of C + 9, one
// road per quad crossing into the next.
RoadNetworkWriter network() {
  RoadNetworkWriter net;
  for (uint32_t i = 0; i + 1 < kQuads; ++i) net.add(RoadSpec{.id = highway(i), .points = {centre(C + i), centre(C + i + 1)}});
  return net;
}

QuadExitSpec straight(uint8_t cost, bool flags = false, uint8_t f = 0) {
  return {.has_flags = flags, .flags = f, .code = QuadRouteWriter::exit_code(2, 0), .cost = cost};
}

// Level-12 cells over the highway; quad C + i has one crossing east (i < 9)
// and one west (i > 0), each leading straight through.
QuadRouteWriter corridor_file() {
  QuadRouteWriter w(12, (C - 4) >> 2, (R - 4) >> 2, (C + 14) >> 2, (R + 8) >> 2);
  for (uint32_t i = 0; i < kQuads; ++i) {
    QuadRecordSpec r;
    if (i + 1 < kQuads) r.sides[0].push_back({.exits = {straight(10)}});
    if (i > 0) r.sides[2].push_back({.exits = {straight(10)}});
    if (i + 1 == kQuads || i == 0) {  // dead ends
      for (auto& side : r.sides)
        for (auto& e : side) e = QuadEntrySpec{.nothing = true};
    }
    w.set_quad(C + i, R, r);
  }
  return w;
}

class QuadRoutingTest : public zgeo_test::WrittenNetworkTest {
 protected:
  void SetUp() override {
    zgeo_test::WrittenNetworkTest::SetUp();
    ASSERT_EQ(open(network()), zcore::kOk);
  }
  uint32_t route(const QuadRouteWriter& w, uint32_t start_quad, uint32_t target_quad, uint32_t options = 0,
                 std::vector<uint32_t>* corridor = nullptr, uint32_t* start_ring = nullptr,
                 uint32_t* target_ring = nullptr) {
    const auto bytes = w.write();
    QuadRouteTable table;
    if (!table.parse(bytes.data(), bytes.size())) return 99;
    QuadRouting q(manager.get(), &table);
    zcore::GVector<uint32_t> out;
    const uint32_t r = q.route(highway(1), highway(8), start_quad, target_quad, 0, options, out, start_ring, target_ring);
    if (corridor) corridor->assign(out.begin(), out.end());
    return r;
  }
};

TEST_F(QuadRoutingTest, CorridorAlongTheHighwayTargetFirst) {
  std::vector<uint32_t> corridor;
  uint32_t sr = 9, tr = 9;
  ASSERT_EQ(route(corridor_file(), quad(C + 1), quad(C + 8), 0, &corridor, &sr, &tr), 0u);
  std::vector<uint32_t> expected;
  for (uint32_t i = 8; i >= 1; --i) expected.push_back(quad(C + i));
  EXPECT_EQ(corridor, expected);
  EXPECT_EQ(sr, 0u);
  EXPECT_EQ(tr, 0u);
  // And back.
  ASSERT_EQ(route(corridor_file(), quad(C + 7), quad(C + 2), 0, &corridor), 0u);
  EXPECT_EQ(corridor.front(), quad(C + 2));
  EXPECT_EQ(corridor.back(), quad(C + 7));
  EXPECT_EQ(corridor.size(), 6u);
}

TEST_F(QuadRoutingTest, StartTwoRingsAwayQueuesTheTilesCrossings) {
  // Two rows above the highway nothing important lies nearer: the first
  // tile of ring 2 with border lists is quad C (the corner C - 1 has none).
  std::vector<uint32_t> corridor;
  uint32_t sr = 9, tr = 9;
  ASSERT_EQ(route(corridor_file(), quad(C + 1, R + 2), quad(C + 6, R - 1), 0, &corridor, &sr, &tr), 0u);
  EXPECT_EQ(sr, 2u);
  EXPECT_EQ(tr, 2u);  // found in ring 1; a tile of at most 300 segments raises it
  ASSERT_FALSE(corridor.empty());
  EXPECT_EQ(corridor.back(), quad(C));
  EXPECT_EQ(corridor.front(), quad(C + 5));  // the first tile of ring 1 around the target
}

TEST_F(QuadRoutingTest, SameQuadEndsWhenTheTileIsPopped) {
  QuadRouteWriter w = corridor_file();
  // A U-turn in quad C + 3 leads back into C + 4.
  QuadRecordSpec r;
  r.sides[0].push_back({.exits = {{.code = QuadRouteWriter::exit_code(0, 0), .cost = 3}}});
  r.sides[2].push_back({.exits = {straight(10)}});
  w.set_quad(C + 3, R, r);
  std::vector<uint32_t> corridor;
  ASSERT_EQ(route(w, quad(C + 4), quad(C + 4), 0, &corridor), 0u);
  EXPECT_EQ(corridor, (std::vector<uint32_t>{quad(C + 4), quad(C + 3), quad(C + 4)}));
}

TEST_F(QuadRoutingTest, EntriesReachingNothingAndFerryExits) {
  QuadRouteWriter blocked = corridor_file();
  QuadRecordSpec r;
  r.sides[0].push_back({.exits = {straight(10)}});
  r.sides[2].push_back({.nothing = true});  // from the west nothing is reachable
  blocked.set_quad(C + 4, R, r);
  EXPECT_EQ(route(blocked, quad(C + 1), quad(C + 8)), 1u);  // the queue runs dry

  QuadRouteWriter ferry = corridor_file();
  r.sides[2] = {{.exits = {straight(1, true, 8)}}};  // 0xA8: a ferry
  ferry.set_quad(C + 4, R, r);
  EXPECT_EQ(route(ferry, quad(C + 1), quad(C + 8)), 0u);
  EXPECT_EQ(route(ferry, quad(C + 1), quad(C + 8), QuadRouting::kNoFerries), 1u);
  EXPECT_EQ(route(ferry, quad(C + 1), quad(C + 8), QuadRouting::kNoTolls | QuadRouting::kNoTunnels), 0u);
}

TEST_F(QuadRoutingTest, FerryExitsCostFiveHundredWhateverTheirCostByte) {
  // Two ways from C + 3 to C + 5: straight over C + 4 with a ferry exit of
  // cost byte 1 there, or a detour over row R + 1 costing 4 x 60 = 240 more
  // than its estimate. Costing 500, the ferry loses.
  QuadRouteWriter w = corridor_file();
  QuadRecordSpec at3;
  at3.sides[0].push_back({.exits = {straight(10)}});
  at3.sides[2].push_back({.as_list = true,
                          .exits = {straight(10), {.code = QuadRouteWriter::exit_code(3, 0), .cost = 60}}});
  w.set_quad(C + 3, R, at3);
  QuadRecordSpec at4;
  at4.sides[0].push_back({.exits = {straight(10)}});
  at4.sides[2].push_back({.exits = {straight(1, true, 8)}});
  w.set_quad(C + 4, R, at4);
  // The detour: up into (C + 3, R + 1), east twice, down into C + 5.
  QuadRecordSpec up3, up4, up5;
  up3.sides[3].push_back({.exits = {{.code = QuadRouteWriter::exit_code(1, 0), .cost = 60}}});  // exits east
  up4.sides[2].push_back({.exits = {straight(60)}});
  up5.sides[2].push_back({.exits = {{.code = QuadRouteWriter::exit_code(1, 0), .cost = 60}}});  // exits south
  up3.sides[0].push_back({.nothing = true});
  up4.sides[0].push_back({.nothing = true});
  up5.sides[3].push_back({.nothing = true});
  w.set_quad(C + 3, R + 1, up3);
  w.set_quad(C + 4, R + 1, up4);
  w.set_quad(C + 5, R + 1, up5);
  QuadRecordSpec at5;
  at5.sides[0].push_back({.exits = {straight(10)}});
  at5.sides[1].push_back({.exits = {{.code = QuadRouteWriter::exit_code(3, 0), .cost = 10}}});  // from the north, east
  at5.sides[2].push_back({.exits = {straight(10)}});
  w.set_quad(C + 5, R, at5);
  std::vector<uint32_t> corridor;
  ASSERT_EQ(route(w, quad(C + 1), quad(C + 8), 0, &corridor), 0u);
  EXPECT_NE(std::find(corridor.begin(), corridor.end(), quad(C + 4, R + 1)), corridor.end());
  EXPECT_EQ(std::find(corridor.begin(), corridor.end(), quad(C + 4)), corridor.end());
  // With the ferry's cost byte standing for its cost it would win.
  at4.sides[2] = {{.exits = {straight(1)}}};
  w.set_quad(C + 4, R, at4);
  ASSERT_EQ(route(w, quad(C + 1), quad(C + 8), 0, &corridor), 0u);
  EXPECT_NE(std::find(corridor.begin(), corridor.end(), quad(C + 4)), corridor.end());
}

TEST_F(QuadRoutingTest, FailuresAnswerOne) {
  const QuadRouteWriter w = corridor_file();
  EXPECT_EQ(route(w, quad(C - 40), quad(C + 8)), 1u);      // start outside the grid
  EXPECT_EQ(route(w, quad(C + 1), quad(C + 8, R + 40)), 1u);  // target outside
  EXPECT_EQ(route(w, quad(C + 1, R + 5), quad(C + 8)), 1u);   // nothing important within ring 2
  QuadRouteWriter no_record(12, (C - 4) >> 2, (R - 4) >> 2, (C + 14) >> 2, (R + 8) >> 2);
  no_record.set_quad(C + 8, R, QuadRecordSpec{.no_crossings = true});
  EXPECT_EQ(route(no_record, quad(C + 1), quad(C + 8)), 1u);  // the start tile's cell is empty
  QuadRouting none(manager.get(), nullptr);
  zcore::GVector<uint32_t> corridor;
  EXPECT_EQ(none.route(highway(1), highway(8), quad(C + 1), quad(C + 8), 0, 0, corridor, nullptr, nullptr), 1u);
}

TEST(QuadEstimateTest, CentresOverOneHundredTenKmPerHour) {
  EXPECT_EQ(QuadRouting::estimate(quad(C), quad(C)), 0u);
  const uint32_t one = QuadRouting::estimate(quad(C), quad(C + 1));
  EXPECT_EQ(one, QuadRouting::estimate(quad(C + 1), quad(C)));
  EXPECT_GT(one, 0u);
  EXPECT_NEAR(QuadRouting::estimate(quad(C), quad(C + 10)), 10.0 * one, 10.0);
}

}  // namespace
