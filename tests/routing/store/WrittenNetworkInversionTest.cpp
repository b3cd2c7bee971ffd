// local_index and element_at over the quads of written networks, at the
// three levels.
#include <gtest/gtest.h>

#include "common/geometry/Qnr.h"
#include "routing/networks/NetworkReadBack.h"
#include "routing/store/QuadCensus.h"

namespace {

using zgeo_fixtures::GridNetworkSpec;
using zgeo_fixtures::RoadNetworkWriter;

class WrittenNetworkInversionTest : public zgeo_test::WrittenNetworkTest {};

TEST_F(WrittenNetworkInversionTest, EveryElementOfEveryQuadAtEveryLevel) {
  GridNetworkSpec spec;
  spec.size = 40;  // 40 x 40 junctions over 10 x 10 level-14 QNodes
  spec.col = 8002;
  spec.row = 6002;
  spec.seed = 9;
  const RoadNetworkWriter net = RoadNetworkWriter::generate(spec);
  ASSERT_EQ(open(net), zcore::kOk);
  // quads_over includes the quads at the box's far edges; census skips those without a link
  // package.
  const zcore::GGeoRect box{spec.col << 18, spec.row << 18, spec.size * spec.spacing, spec.size * spec.spacing};
  // Columns 8002 to 8011 halve to 4001 to 4005, five each way, so 25 quads; quartered they give
  // 2000 to 2002, so 9.
  struct Row {
    uint32_t level, min_quads;
  } rows[] = {{14, 100}, {13, 25}, {12, 9}};
  for (const Row& row : rows) {
    SCOPED_TRACE(row.level);
    const zgeo_test::QuadCensus c = zgeo_test::census(*manager, box, row.level);
    EXPECT_GE(c.quads, row.min_quads);
    EXPECT_EQ(c.loaded, c.quads);
    // An element past the key's index bits would count here and not in elements, breaking the sum
    // below.
    EXPECT_EQ(c.surplus, 0u);
    uint32_t expected = 0;
    for (const auto& r : net.roads()) expected += RoadNetworkWriter::in_network(r, row.level);
    EXPECT_EQ(c.elements, expected);
  }
}

TEST_F(WrittenNetworkInversionTest, FullLevelThirteenKeysInvert) {
  // 1,024 primary elements in one level-14 QNode fill level 13's index bits.
  RoadNetworkWriter net;
  net.set_version(2);
  const uint32_t q = zcore::qnr_make(8001, 6001, 14);
  for (uint32_t i = 0; i < 1024; ++i) {
    zgeo_fixtures::RoadSpec r;
    r.id = {zcore::make_index_word(55, i), q};
    // The last road starts at 100 + 200 * 1023 = 204,700, still inside the tile's 262,144 units.
    r.points = {{(8001u << 18) + 100 + 200 * i, (6001u << 18) + 100}, {(8001u << 18) + 100 + 200 * i, (6001u << 18) + 300}};
    r.coarsest_level = 13;
    net.add(r);
  }
  ASSERT_EQ(open(net), zcore::kOk);
  // One unit is enough: both corners shift to the level-13 quad (4000, 3000).
  const zcore::GGeoRect box{8001u << 18, 6001u << 18, 1, 1};
  const zgeo_test::QuadCensus c13 = zgeo_test::census(*manager, box, 13);
  EXPECT_EQ(c13.elements, 1024u);
  // densest is the store's own element count, so equality with the checked elements leaves no
  // local index unnamed.
  EXPECT_EQ(c13.densest, 1024u);
}

}  // namespace
