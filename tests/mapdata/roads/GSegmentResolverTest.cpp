// The segment resolver's links at both junctions of a segment.
#include <gtest/gtest.h>

#include <vector>

#include "mapdata/RoadNetworkFixture.h"
#include "mapdata/roads/GSegmentResolver.h"

using namespace zcore;
using namespace zgeo_test;

namespace {

class GSegmentResolverTest : public RoadNetworkTest {
 protected:
  // Flattens the resolver's output into pairs that compare with the expected lists, order
  // included. The status goes out separately because an empty list can come with kOk as well as
  // with a failure.
  std::vector<std::pair<ElementId, uint8_t>> links_of(GSegmentResolver& r, const ElementId& s, Status* status) {
    GVector<SegmentLink> out;
    *status = r.get_neighbour_links(s, out);
    std::vector<std::pair<ElementId, uint8_t>> v;
    for (const SegmentLink& l : out) v.push_back({l.segment, l.end});
    return v;
  }
};

}  // namespace

TEST_F(GSegmentResolverTest, NeighbourLinksAtBothJunctions) {
  ASSERT_EQ(open(), kOk);
  GSegmentResolver r(manager.get());
  // The two neighbouring QNodes: c is the one most segments lie in, e the one to its east.
  const uint32_t c = tile(0, 0), e = tile(1, 0);
  using L = std::vector<std::pair<ElementId, uint8_t>>;
  // Links at the start junction come before those at the end junction. For 54/0 these are 62/0 and
  // 53/0 at its start, then 57/0 from the east QNode at its end.
  struct Case {
    const char* name;
    ElementId segment;
    Status status;
    L links;
  } cases[] = {
      // The end junction of 54/0 lies on the border, in the east QNode.
      {"junction in the neighbouring QNode", id(54, 0, c), kOk,
       L{{id(62, 0, c), 0}, {id(53, 0, c), 1}, {id(57, 0, e), 0}}},
      {"foreign segment at its start", id(57, 0, e), kOk, L{{id(54, 0, c), 1}}},
      {"end junction only", id(53, 0, c), kOk, L{{id(54, 0, c), 0}, {id(62, 0, c), 0}}},
      {"no other segments", id(55, 0, c), kOk, L{}},
      {"not a segment of the QNode", id(55, 7, c), 1, L{}},
      // Bits 21 to 23 do not take part.
      {"direction and level bits",
       {make_index_word(54, 0) | kDirectionBit | 0x200000, c},
       kOk,
       L{{id(62, 0, c), 0}, {id(53, 0, c), 1}, {id(57, 0, e), 0}}},
  };
  for (const Case& k : cases) {
    Status s = 0;
    EXPECT_EQ(links_of(r, k.segment, &s), k.links) << k.name;
    EXPECT_EQ(s, k.status) << k.name;
  }
}

TEST_F(GSegmentResolverTest, QNodeWithoutLinkPackage) {
  ASSERT_EQ(open(), kOk);
  GSegmentResolver r(manager.get());
  Status s = 0;
  // Only a status other than kOk is required, so the test does not fix which failure is reported.
  EXPECT_TRUE(links_of(r, id(53, 0, tile(-1, -1)), &s).empty());
  EXPECT_NE(s, kOk);
}
