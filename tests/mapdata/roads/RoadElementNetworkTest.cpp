// Road-element look-ups over the written 3 x 3 road network.
#include <gtest/gtest.h>

#include <algorithm>
#include <vector>

#include "mapdata/RoadNetworkFixture.h"
#include "mapdata/roads/RoadElementLookups.h"

using namespace zcore;
using namespace zgeo_test;

namespace {

// Checks how road records get their attributes and how a load merges them with records the caller
// already holds. The network is opened without segment packages, so polylines come from a source
// that answers from the network's own description, counts its reads and can be told to fail for
// chosen ids. The attributes come from the manager, which therefore has to be opened first in each
// test.
class RoadElementNetworkTest : public RoadNetworkTest {
 protected:
  // Has no polyline and no names, and passes zeros for the rest, so speeds and lanes seen later
  // were put there by the call under test.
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
    // Speeds are in metres per second, rounded to the nearest: the ferry's 20 km/h is 5.56 and
    // reads 6.
    uint8_t limit, average, lanes;
  } cases[] = {
      {id(53, 0, c), 0xFF12348F, 0x00000083, 28, 22,
       2},  // bits 4 to 6 and 24 to 31 cleared, flags replaced, bit 7 kept
      {id(54, 0, c), 3, 1, 14, 13, 0},
      {id(55, 0, c), 3, 3, 8, 0, 0},
      {id(62, 0, c), 3, 3 | 0x8000u << 8, 0, 6, 0},  // ferries: flag 0x8000, 20 km/h
      {id(57, 0, e), 3, 2, 0, 0, 0},
      {id(56, 9, c), 0x7F0, 0x7F3, 0, 0, 0},    // no attributes: both directions
      {id(53, 0, tile(-1, 1)), 0, 3, 0, 0, 0},  // a QNode without attribute package
  };
  GVector<GRoadElement> v;
  for (const Case& k : cases) ASSERT_EQ(v.push_back(bare(k.id, k.word_in)), 0u);
  // One call serves records of several QNodes and leaves their order alone, which lets the loop
  // below pair record i with case i. Where a road has no attributes, the two direction bits are
  // set and the other bits stay as they were: 0x7F0 becomes 0x7F3.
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
  // With no radius and the own-tile form asked for, the corners are those of the tile holding p1,
  // whatever ids are found.
  EXPECT_EQ(low, at(0, 0));
  EXPECT_EQ(high, at(kTile, kTile));
}

namespace {

// Polylines from the network's own description; ids listed in `broken`
// cannot be read.
class NetworkPolylines : public RoadPolylineSource {
 public:
  // Keeps a reference, so the writer must outlive the source.
  explicit NetworkPolylines(const zgeo_fixtures::RoadNetworkWriter& net) : m_net(net) {}
  // Empties the output first and counts the read before looking up the id, so failed reads count
  // too. An id that is listed as broken or unknown returns 1, with no points.
  Status get_points(const ElementId& id, GVector<PackedGeoCoordinate>& points) override {
    points.clear();
    ++reads;
    for (const ElementId& b : broken)
      if (b == id) return 1;
    for (const auto& r : m_net.roads())
      if (r.id == id) {
        for (const auto& p : r.points) points.push_back(p);
        return kOk;
      }
    return 1;
  }
  std::vector<ElementId> broken;
  // Tells records that were read from those merely kept.
  int reads = 0;

 private:
  const zgeo_fixtures::RoadNetworkWriter& m_net;
};

GVector<ElementId> id_list(std::initializer_list<ElementId> ids) {
  GVector<ElementId> v;
  for (const ElementId& i : ids) v.push_back(i);
  return v;
}

}  // namespace

TEST_F(RoadElementNetworkTest, LoadKeepsRecordsAlreadyPresentAndReadsTheOthers) {
  ASSERT_EQ(open(), kOk);
  const uint32_t c = tile(0, 0), e = tile(1, 0);
  NetworkPolylines source(net);
  GVector<GRoadElement> v;
  GVector<PackedGeoCoordinate> pts;
  // A point unlike the road's real polyline, so a second read would be noticed.
  pts.push_back(at(1, 1));
  ASSERT_EQ(v.push_back(GRoadElement(id(54, 0, c), pts, 0x83, u"Kept", nullptr, 0, 0, 0)), 0u);
  const GVector<PackedGeoCoordinate>* kept_points = v[0].points();
  // The true asks for no names, which is why 53/0 has none at the end. Two of the three ids are
  // missing from v, hence two reads.
  ASSERT_EQ(load_road_elements(manager.get(), id_list({id(57, 0, e), id(54, 0, c), id(53, 0, c)}), v, true, source),
            kOk);
  EXPECT_EQ(source.reads, 2);
  ASSERT_EQ(v.size(), 3u);
  // Sorted by qnr, then index word.
  EXPECT_EQ(v[0].id, id(53, 0, c));
  EXPECT_EQ(v[1].id, id(54, 0, c));
  EXPECT_EQ(v[2].id, id(57, 0, e));
  // The kept record is the same record, names and polyline, not re-read.
  EXPECT_EQ(v[1].points(), kept_points);
  // No second handle to the record may be left behind by the merge.
  EXPECT_EQ(v[1].use_count(), 1);
  EXPECT_EQ(v[1].road_name()->length(), 4u);
  // The kept record's attributes are not filled again: 54/0 is written with direction 1, which
  // would have turned 0x83 into 0x81.
  EXPECT_EQ(v[1].attributes, 0x83u);
  // The new ones carry their polylines and attributes.
  ASSERT_EQ(v[0].point_count(), 2u);
  EXPECT_EQ((*v[0].points())[1], p1);
  EXPECT_EQ(v[0].speed_limit, 28);
  EXPECT_EQ(v[0].lanes, 2);
  EXPECT_EQ(v[2].attributes, 2u);
  EXPECT_FALSE(v[0].has_road_name());
}

TEST_F(RoadElementNetworkTest, LoadStopsAtAnUnreadablePolyline) {
  ASSERT_EQ(open(), kOk);
  const uint32_t c = tile(0, 0);
  NetworkPolylines source(net);
  source.broken = {id(55, 0, c)};
  GVector<GRoadElement> v;
  GVector<PackedGeoCoordinate> pts;
  ASSERT_EQ(v.push_back(GRoadElement(id(62, 0, c), pts, 3, nullptr, nullptr, 0, 0, 0)), 0u);
  EXPECT_EQ(load_road_elements(manager.get(), id_list({id(54, 0, c), id(62, 0, c), id(55, 0, c), id(53, 0, c)}), v,
                               true, source),
            kPolylineUnreadable);
  // After a failure v holds just what was read before it. The ids are asked in the order 54, 62,
  // 55, 53, so 54/0 is there, 53/0 is not, and the 62/0 record that v held at the start is gone as
  // well. A caller cannot count on its old records after an error.
  ASSERT_EQ(v.size(), 1u);
  EXPECT_EQ(v[0].id, id(54, 0, c));
}

TEST_F(RoadElementNetworkTest, NamesLastPassMarksMissingNames) {
  ASSERT_EQ(open(), kOk);
  NetworkPolylines source(net);
  GVector<GRoadElement> v;
  ASSERT_EQ(load_road_elements(manager.get(), id_list({id(55, 0, tile(0, 0))}), v, false, source), kOk);
  ASSERT_EQ(v.size(), 1u);
  // With names asked for, the record ends up with a road name set, while the absent route name is
  // recorded as a flag in the attributes.
  EXPECT_TRUE(v[0].has_road_name());
  EXPECT_EQ(v[0].attributes & kRoadNoRouteName, kRoadNoRouteName);
}
