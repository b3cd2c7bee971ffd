// The street-attribute reader and the junction table loading their
// packages through the map-data manager from a dataset.
#include <gtest/gtest.h>

#include <memory>

#include "mapdata/ManagerFixture.h"
#include "common/geometry/Qnr.h"
#include "fixtures/StreetAttrWriter.h"
#include "mapdata/roads/GSegIdMap.h"
#include "mapdata/roads/GStreetAttrReader.h"
#include "mapdata/roads/StreetAttrPackages.h"

using namespace zcore;
using namespace zgeo_test;
using zgeo_fixtures::AttrPackageSpec;
using zgeo_fixtures::AttrRecordSpec;
using zgeo_fixtures::JunctionSpec;
using zgeo_fixtures::LinkPackageSpec;
using zgeo_fixtures::QNodeSpec;

namespace {

// kQ13 is the parent tile of kQ14: halving 7000 and 9000 gives 3500 and 4500 one level up.
const uint32_t kQ14 = qnr_make(7000, 9000, 14);
const uint32_t kQ13 = qnr_make(3500, 4500, 13);
const uint32_t kBare = qnr_make(7001, 9000, 14);  // a node without attribute package

// A segment id joins its package and index with the qnr of its node. The tests see package 53 as
// class 0, 54 as class 1 and 56 as class 3.
ElementId seg(uint32_t package, uint32_t index, uint32_t qnr) { return {make_index_word(package, index), qnr}; }

// A node at kQ14 (attributes, speeds, links) and one at kQ13 (attributes
// and links of its level), under a header with the given street-attribute
// version (none when negative).
class StreetAttrManagerTest : public ManagerTest {
 protected:
  // Builds the dataset and opens a fresh manager on it. Records and speeds go with the ids by
  // position, so segment 0 of kQ14 has limit 50 and average 45. Without with_limits the node lacks
  // package 87, and limits read as 0.
  Status open(int8_t version, bool with_limits = true) {
    QNodeTree tree;
    AttrPackageSpec a14;
    a14.qnr = kQ14;
    a14.version = version;
    AttrRecordSpec old_flag;
    // This one bit reads differently by version, so the same record serves the tests for old and
    // new headers.
    old_flag.flags = 0x40;
    old_flag.length = 250;
    a14.ids = {seg(53, 0, kQ14), seg(53, 1, kQ14), seg(56, 0, kQ14)};
    a14.records = {old_flag, {}, {}};
    QNodeSpec& n14 = tree.node(kQ14);
    n14.add(70, zgeo_fixtures::write_attr_package(a14));
    if (with_limits) n14.add(87, zgeo_fixtures::write_speed_package({50, 30, 100}));
    n14.add(88, zgeo_fixtures::write_speed_package({45, 50, 35}));
    LinkPackageSpec links;
    // The numbers are positions in a14.ids. The true of segment 0 matches the end 1 that the
    // junction test passes to get_links.
    links.junctions = {JunctionSpec{{{0, true}, {1, false}, {2, false}}, {}}};
    n14.add(69, zgeo_fixtures::write_link_package(links));

    AttrPackageSpec a13;
    a13.qnr = kQ13;
    a13.version = version;
    // The second id carries the qnr of kQ14 although its record lies in the node kQ13, so a lookup
    // has to compare the whole id and not assume the loaded node.
    a13.ids = {seg(53, 0, kQ13), seg(54, 5, kQ14)};
    a13.records = {{}, {}};
    a13.records[1].length = 1000;
    QNodeSpec& n13 = tree.node(kQ13);
    n13.add(49, zgeo_fixtures::write_attr_package(a13));
    n13.add(89, zgeo_fixtures::write_speed_package({80, 70}));
    LinkPackageSpec links13;
    links13.junctions = {JunctionSpec{{{1, true}, {0, true}}, {}}};
    n13.add(48, zgeo_fixtures::write_link_package(links13));
    tree.node(kBare).add(3, {1, 2, 3});

    HeaderWriter header;
    header.format_version(40001).package_table({{21, 10, 0, 0}});
    // The version is the header byte at offset 16. When it is not written, the reader reports
    // version -1.
    if (version >= 0) header.u8(16, static_cast<uint8_t>(version));
    // Assigning the new manager directly would construct it while the old one still exists. The
    // reset ends the old one first, which matters when a test calls open() more than once.
    owned.reset();
    owned = std::make_unique<GMapDataManager>();
    const Status s = init(*owned, header.body(), tree);
    owned->set_online_fetcher(&fetcher);
    return s;
  }
  // The manager goes before the base fixture takes down its own state.
  void TearDown() override {
    owned.reset();
    ManagerTest::TearDown();
  }

  // Declared before the manager, which holds a pointer to it, so that it is destroyed after the
  // manager.
  RecordingFetcher fetcher;
  std::unique_ptr<GMapDataManager> owned;
};

}  // namespace

TEST_F(StreetAttrManagerTest, AttributesAndSpeedsByLevel) {
  ASSERT_EQ(open(3), kOk);
  GStreetAttrReader r(owned.get());
  ASSERT_EQ(r.load(kQ14), kOk);
  EXPECT_EQ(r.version(), 3);
  GSegmentAttr a;
  ASSERT_EQ(r.get(0, a), kOk);
  EXPECT_EQ(a.flags, 0x40);  // version 3 keeps 0x40
  EXPECT_EQ(a.length, 250u);
  EXPECT_EQ(a.speed_limit, 50);
  EXPECT_EQ(a.average_speed, 45);
  ASSERT_EQ(r.get(2, a), kOk);
  EXPECT_EQ(a.average_speed, 35);  // class 3 keeps 35

  // The same reader moves on to another node, and the segments of kQ14 no longer count.
  ASSERT_EQ(r.load(kQ13), kOk);
  EXPECT_EQ(r.segment_count(), 2u);
  ASSERT_EQ(r.find(seg(54, 5, kQ14), a), kOk);
  EXPECT_EQ(a.length, 1000u);
  EXPECT_EQ(a.average_speed, 70);  // package 89 at level 13
  EXPECT_EQ(a.speed_limit, 0);     // no package 87 in that node
  uint16_t counts[10];
  ASSERT_EQ(r.get_class_counts(counts), kOk);
  EXPECT_EQ(counts[0], 1);
  EXPECT_EQ(counts[1], 1);
}

TEST_F(StreetAttrManagerTest, VersionFromTheDatasetHeader) {
  for (int8_t version : {-1, 1}) {
    ASSERT_EQ(open(version), kOk);
    GStreetAttrReader r(owned.get());
    ASSERT_EQ(r.load(kQ14), kOk);
    EXPECT_EQ(r.version(), version);
    GSegmentAttr a;
    ASSERT_EQ(r.get(0, a), kOk);
    EXPECT_EQ(a.flags, 0x100) << int(version);  // before version 2, 0x40 reads as 0x100
  }
}

TEST_F(StreetAttrManagerTest, ReloadsAndMisses) {
  ASSERT_EQ(open(2, false), kOk);
  GStreetAttrReader r(owned.get());
  ASSERT_EQ(r.load(kQ14), kOk);
  GSegmentAttr a;
  // The load at the end of the first pass has to rewind the walk. Otherwise the second pass would
  // start at the end and count 0 segments instead of 3.
  for (int pass = 0; pass < 2; ++pass) {
    uint32_t walked = 0;
    while (r.next(a) == kOk) ++walked;
    EXPECT_EQ(walked, 3u);
    ASSERT_EQ(r.load(kQ14), kOk);  // the loaded QNode: its walk starts again
  }
  ASSERT_EQ(r.get(0, a), kOk);
  EXPECT_EQ(a.speed_limit, 0);  // the node has no package 87

  EXPECT_EQ(r.load(kBare), kNotYetAvailable);  // the manager's status for a missing package
  // A failed load also drops the node that was loaded before it.
  EXPECT_FALSE(r.is_loaded());
  GStreetAttrReader no_manager;
  EXPECT_EQ(no_manager.load(kQ14), kInvalidArgument);
}

TEST_F(StreetAttrManagerTest, JunctionTablesThroughTheManager) {
  ASSERT_EQ(open(2), kOk);
  GSegIdMap map(owned.get());
  ASSERT_EQ(map.load(kQ14, street_attr_packages(14).links), kOk);
  GSegmentAttr a;
  // The junction has three entries. The segment asked for is left out of the links, which leaves
  // two in the order they were written.
  ASSERT_EQ(map.get_links(seg(53, 0, kQ14), 1, a, false), kOk);
  ASSERT_EQ(a.link_count, 2u);
  EXPECT_EQ(a.links[0].segment, seg(53, 1, kQ14));
  EXPECT_EQ(a.links[1].segment, seg(56, 0, kQ14));
  EXPECT_EQ(a.speed_limit, 50);  // the own segment's attributes, speeds included
  ASSERT_EQ(map.load(kQ14, 69), kOk);

  ASSERT_EQ(map.load(kQ13, street_attr_packages(13).links), kOk);
  ASSERT_EQ(map.get_links(seg(53, 0, kQ13), 1, a, false), kOk);
  ASSERT_EQ(a.link_count, 1u);
  // The link leads to the segment whose id names kQ14, found through the tables of kQ13.
  EXPECT_EQ(a.links[0].segment, seg(54, 5, kQ14));
  EXPECT_EQ(a.links[0].end, 1);

  EXPECT_EQ(map.load(kBare, 69), kNotYetAvailable);
  EXPECT_FALSE(map.is_loaded());
  GSegIdMap no_manager;
  EXPECT_EQ(no_manager.load(kQ14, 69), kInvalidArgument);
}
