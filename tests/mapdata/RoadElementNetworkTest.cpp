// Road-element look-ups over the written 3 x 3 road network.
#include <gtest/gtest.h>

#include <algorithm>
#include <vector>

#include "RoadNetworkFixture.h"
#include "mapdata/RoadElementLookups.h"

using namespace zcore;
using namespace zgeo_test;

namespace {

class RoadElementNetworkTest : public RoadNetworkTest {
 protected:
  static GRoadElement bare(const ElementId& id, uint32_t attributes) {
    GVector<PackedGeoCoordinate> none;
    return GRoadElement(id, none, attributes, nullptr, nullptr, 0, 0, 0);
  }
};

}  // namespace

TEST_F(RoadElementNetworkTest, FillRoadAttributesAsWritten) {
  ASSERT_EQ(open(), kOk);
  const uint32_t c = tile(0, 0), e = tile(1, 0);
  struct Case {
    ElementId id;
    uint32_t word_in, word_out;
    uint8_t limit, average, lanes;
  } cases[] = {
      {id(53, 0, c), 0xFF12348F, 0x00000083, 28, 22, 2},  // bits 4 to 6 and 24 to 31 cleared, flags replaced, bit 7 kept
      {id(54, 0, c), 3, 1, 14, 13, 0},
      {id(55, 1, c), 3, 3, 8, 0, 0},
      {id(62, 0, c), 3, 3 | 0x8000u << 8, 0, 6, 0},  // ferries: flag 0x8000, 20 km/h
      {id(57, 3, e), 3, 2, 0, 0, 0},
      {id(56, 9, c), 0x7F0, 0x7F3, 0, 0, 0},  // no attributes: both directions
      {id(53, 0, tile(-1, 1)), 0, 3, 0, 0, 0},  // a QNode without attribute package
  };
  GVector<GRoadElement> v;
  for (const Case& k : cases) ASSERT_EQ(v.push_back(bare(k.id, k.word_in)), 0u);
  fill_road_attributes(manager.get(), v);
  for (uint32_t i = 0; i < v.size(); ++i) {
    const Case& k = cases[i];
    EXPECT_EQ(v[i].attributes, k.word_out) << i;
    EXPECT_EQ(v[i].speed_limit, k.limit) << i;
    EXPECT_EQ(v[i].average_speed, k.average) << i;
    EXPECT_EQ(v[i].lanes, k.lanes) << i;
  }
}

TEST_F(RoadElementNetworkTest, CollectsTheIdsAroundAPosition) {
  ASSERT_EQ(open(), kOk);
  GVector<ElementId> ids;
  PackedGeoCoordinate low, high;
  // Own tile only: no segment packages written, so no ids, but the corners.
  ASSERT_EQ(collect_road_element_ids(manager.get(), p1, ids, &low, &high, nullptr, true), kOk);
  EXPECT_EQ(low, at(0, 0));
  EXPECT_EQ(high, at(kTile, kTile));
}
