// The corridor generator over a written highway network of 12 x 12 quads:
// the records it makes, deterministic bytes, and corridors along the
// highways between far quads.
#include <gtest/gtest.h>

#include <algorithm>
#include <cstdlib>
#include <vector>

#include "common/geometry/Qnr.h"
#include "fixtures/QuadRouteGenerator.h"
#include "routing/corridor/QuadRouting.h"
#include "routing/networks/NetworkReadBack.h"

namespace {

using zcore::ElementId;
using zcore::QuadRouting;
using zgeo_fixtures::QuadBox;
using zgeo_fixtures::QuadRecordSpec;
using zgeo_fixtures::RoadNetworkWriter;
using zgeo_fixtures::RoadSpec;

constexpr uint32_t C = 8000, R = 6000, N = 12, kCross = 5;

uint32_t quad(uint32_t col, uint32_t row) { return zcore::qnr_make(col, row, 14); }
zcore::PackedGeoCoordinate centre(uint32_t col, uint32_t row) {
  return {(col << 18) + (1u << 17), (row << 18) + (1u << 17)};
}
// Road i of the east-west highway (row R + 5) starts in quad C + i, index 0;
// road j of the north-south one (column C + 5) in row R + j, index 0 but
// in the crossing quad, where it follows the east-west road.
ElementId east_west(uint32_t i) { return {zcore::make_index_word(53, 0), quad(C + i, R + kCross)}; }
ElementId north_south(uint32_t j) { return {zcore::make_index_word(53, j == kCross ? 1 : 0), quad(C + kCross, R + j)}; }

RoadNetworkWriter network() {
  RoadNetworkWriter net;
  std::vector<RoadSpec> roads;
  for (uint32_t i = 0; i + 1 < N; ++i)
    roads.push_back({.id = east_west(i), .points = {centre(C + i, R + kCross), centre(C + i + 1, R + kCross)}});
  for (uint32_t j = 0; j + 1 < N; ++j)
    roads.push_back({.id = north_south(j), .points = {centre(C + kCross, R + j), centre(C + kCross, R + j + 1)}});
  std::sort(roads.begin(), roads.end(), [](const RoadSpec& a, const RoadSpec& b) {
    return a.id.qnr != b.id.qnr ? a.id.qnr < b.id.qnr : a.id.index_word < b.id.index_word;
  });
  for (const RoadSpec& r : roads) net.add(r);
  return net;
}

class QuadRouteGeneratorTest : public zgeo_test::WrittenNetworkTest {
 protected:
  void SetUp() override {
    zgeo_test::WrittenNetworkTest::SetUp();
    ASSERT_EQ(open(network()), zcore::kOk);
  }
  const QuadBox box{C, R, C + N - 1, R + N - 1};
};

TEST_F(QuadRouteGeneratorTest, RecordsOfTheHighwayQuads) {
  QuadRecordSpec r;
  zgeo_fixtures::QuadRouteStats stats;
  // A quad on the east-west highway: one crossing west, one east, each
  // leading straight through at about the quad's width over 110 km/h.
  ASSERT_TRUE(zgeo_fixtures::generate_quad_record(*manager, C + 2, R + kCross, r, &stats));
  ASSERT_EQ(r.sides[0].size(), 1u);
  ASSERT_EQ(r.sides[2].size(), 1u);
  EXPECT_TRUE(r.sides[1].empty());
  EXPECT_TRUE(r.sides[3].empty());
  for (uint32_t s : {0u, 2u}) {
    ASSERT_EQ(r.sides[s][0].exits.size(), 1u) << s;
    const auto& x = r.sides[s][0].exits[0];
    EXPECT_EQ(x.code, zgeo_fixtures::QuadRouteWriter::exit_code(2, 0));
    const double width = zcore::QuadRouting::estimate(quad(C, R + kCross), quad(C + 1, R + kCross));
    EXPECT_NEAR(x.cost, width, 2.0);
    EXPECT_FALSE(x.has_flags);
  }
  // The crossing quad: from the west, the other three sides.
  ASSERT_TRUE(zgeo_fixtures::generate_quad_record(*manager, C + kCross, R + kCross, r, &stats));
  ASSERT_EQ(r.sides[2].size(), 1u);
  EXPECT_EQ(r.sides[2][0].exits.size(), 3u);
  // A quad away from the highways has no graph.
  EXPECT_FALSE(zgeo_fixtures::generate_quad_record(*manager, C + 1, R + 1, r, &stats));
  EXPECT_EQ(stats.cut_sides, 0u);
}

TEST_F(QuadRouteGeneratorTest, CorridorsAlongTheHighways) {
  const zgeo_fixtures::Bytes bytes = zgeo_fixtures::generate_quad_routes(*manager, box, 10, nullptr).write();
  EXPECT_EQ(bytes, zgeo_fixtures::generate_quad_routes(*manager, box, 10, nullptr).write());
  zcore::QuadRouteTable table;
  ASSERT_TRUE(table.parse(bytes.data(), bytes.size()));
  struct Case {
    uint32_t sx, sy, tx, ty;
    ElementId start, target;
    uint32_t start_ring, target_ring;
  } cases[] = {
      {C, R + kCross, C + N - 1, R + kCross, east_west(0), east_west(N - 2), 0, 0},
      {C, R + kCross, C + kCross, R + N - 1, east_west(0), north_south(N - 2), 0, 0},
      {C + kCross, R, C + N - 1, R + kCross, north_south(0), east_west(N - 2), 0, 0},
      // Beside the highway: the nearest important tile is a ring away.
      {C + 1, R + kCross + 1, C + kCross + 1, R + N - 2, ElementId{}, ElementId{}, 1, 1},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(testing::Message() << c.sx - C << "," << c.sy - R << " to " << c.tx - C << "," << c.ty - R);
    QuadRouting q(manager.get(), &table);
    zcore::GVector<uint32_t> corridor;
    uint32_t sr = 9, tr = 9;
    ASSERT_EQ(q.route(c.start, c.target, quad(c.sx, c.sy), quad(c.tx, c.ty), 0, 0, corridor, &sr, &tr), 0u);
    // A tile of at most 300 segments raises a ring of 1 to 2.
    EXPECT_EQ(sr, c.start_ring == 1 ? 2u : c.start_ring);
    EXPECT_EQ(tr, c.target_ring == 1 ? 2u : c.target_ring);
    ASSERT_GE(corridor.size(), 2u);
    for (uint32_t i = 0; i < corridor.size(); ++i) {
      uint32_t x = 0, y = 0;
      zcore::qnr_split(corridor[i], x, y);
      EXPECT_TRUE(y == R + kCross || x == C + kCross) << "off the highways: " << x - C << "," << y - R;
      if (i == 0) continue;
      uint32_t px = 0, py = 0;
      zcore::qnr_split(corridor[i - 1], px, py);
      EXPECT_EQ(std::abs(int(x) - int(px)) + std::abs(int(y) - int(py)), 1) << i;
    }
    if (c.start_ring == 0) {
      EXPECT_EQ(corridor[0], quad(c.tx, c.ty));
      EXPECT_EQ(corridor.back(), quad(c.sx, c.sy));
    }
  }
}

}  // namespace
