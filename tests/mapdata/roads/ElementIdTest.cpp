/*
 * Checks how an element id packs package, direction, graph level and index into one word beside
 * the qnr, and how it converts to and from the 64-bit form.
 */
#include "mapdata/roads/ElementId.h"

#include <gtest/gtest.h>

using namespace zcore;

TEST(ElementId, IndexWordFields) {
  const ElementId id{55u << 24 | kDirectionBit | 2u << 21 | 12345, 0x1234};
  EXPECT_EQ(id.package(), 55u);
  EXPECT_EQ(id.direction(), 1u);
  EXPECT_EQ(id.graph_level_code(), 2u);
  EXPECT_EQ(id.index(), 12345u);
  // The segment drops direction and graph level, so both directions of a road compare as one.
  EXPECT_EQ(id.segment(), (ElementId{55u << 24 | 12345, 0x1234}));
  EXPECT_TRUE(same_segment(id, ElementId{55u << 24 | 12345, 0x1234}));
  EXPECT_FALSE(same_segment(id, ElementId{55u << 24 | 12346, 0x1234}));
  EXPECT_FALSE(same_segment(id, ElementId{55u << 24 | 12345, 0x1235}));
  // A qnr of 0 alone makes the id none, whatever the index word holds.
  EXPECT_TRUE((ElementId{5, 0}).is_none());
}

TEST(ElementId, ApiFormPutsTheQnrHigh) {
  const ElementId id{0x3500002A, 0x5ABCDEF0};
  EXPECT_EQ(to_api_id(id), 0x5ABCDEF03500002Aull);
  EXPECT_EQ(from_api_id(to_api_id(id)), id);
}

TEST(ElementId, RoadPackagesAndLevels) {
  EXPECT_FALSE(is_road_segment_package(52));
  EXPECT_TRUE(is_road_segment_package(53));
  EXPECT_TRUE(is_road_segment_package(62));
  EXPECT_FALSE(is_road_segment_package(63));
  // 0x1FFFFF is the largest index that stays below the level code at bit 21; 62 is 0x3E.
  EXPECT_EQ(make_index_word(62, 0x1FFFFF), 0x3E1FFFFFu);
  for (uint32_t level : {14u, 13u, 12u}) EXPECT_EQ(level_of_graph_level_code(graph_level_code_of(level)), level);
  EXPECT_EQ(graph_level_code_of(13) << 21, 0x200000u);
  EXPECT_EQ(graph_level_code_of(12) << 21, 0x400000u);
}
