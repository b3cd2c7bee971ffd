// Road-element access through the map-data manager over containers written
// by the fixture writers: the decoder factory's choice and its failures,
// street information by segment and by street, exit signposts, and the
// geometry walk across nodes.
#include <gtest/gtest.h>

#include <algorithm>
#include <memory>
#include <optional>
#include <random>
#include <typeinfo>
#include <vector>

#include "mapdata/ManagerFixture.h"
#include "common/geometry/Qnr.h"
#include "fixtures/ExitPackageWriter.h"
#include "fixtures/SamplePackages.h"
#include "fixtures/SegmentPackageWriter.h"
#include "fixtures/StreetInfoWriter.h"
#include "mapdata/exits/ExitDecoder4.h"
#include "mapdata/exits/ExitDecoder5.h"
#include "mapdata/exits/FindExitInfo.h"
#include "mapdata/decoders/GHighwaySegmentDecoder.h"
#include "mapdata/decoders/GSegmentDecoder4Older.h"
#include "mapdata/roads/GSegmentGeometryReader.h"
#include "mapdata/names/GStreetInfoCache.h"
#include "mapdata/names/GStreetInfoDecoder.h"

using namespace zcore;
using namespace zgeo_test;
using zgeo_fixtures::ExitRecordSpec;
using zgeo_fixtures::PackageTile;
using zgeo_fixtures::Points;
using zgeo_fixtures::SegmentItem;

namespace {

// Coordinates have 32 bits, so a tile at level 14 is 2^32 / 2^14 = 2^18 units wide, and shifting a
// tile number left by 18 gives its lower edge.
constexpr uint32_t kTile = 1u << 18;  // a level-14 tile's width
const uint32_t kA = qnr_make(8800, 5400, 14);
const uint32_t kB = qnr_make(8801, 5400, 14);       // east of A
const uint32_t kC = qnr_make(8801, 5401, 14);       // north of B
// Halving the tile numbers gives the parent: 8800 and 8801 both give 4400, 5400 and 5401 both give
// 2700.
const uint32_t kNode13 = qnr_make(4400, 2700, 13);  // holds A, B and C
const uint32_t kLeftA = 8800u << 18;
const uint32_t kBottomA = 5400u << 18;

// The package number sits in the top byte of the index word and the element's index in the low
// bits, so this is element 7 of package 55.
const ElementId kE{55u << 24 | 7, kA};  // crosses A, B and C
const ElementId kF{55u << 24 | 3, kA};  // inside A
const ElementId kG{55u << 24 | 1, kB};  // inside B
const ElementId kH{56u << 24 | 2, kA};  // goes back and forth between A and B

// The package table: segments of class 2 at level 14 with street package 63
// at level 13, class 3 without street information, exits at level 13.
const std::vector<PackageTableEntry> kPackages = {{55, 14, 0, 63},  {56, 14, 0, 200}, {63, 13, 0, 255},
                                                  {71, 13, 0, 255}, {19, 14, 0, 255}, {2, 14, 0, 255}};

// Sorting comes before writing and works on the function's own copy, so callers may list items in
// any order.
Bytes segments(std::vector<SegmentItem> items, uint32_t qnr) {
  zgeo_fixtures::sort_segment_items(items);
  return zgeo_fixtures::segment_package(items, PackageTile{qnr});
}

// A point exactly on the edge shared by A and B. It ends E's part in A and starts its part in B,
// which is how the two parts meet.
const PackedGeoCoordinate kBorderAB{kLeftA + kTile, kBottomA + 100000};
const PackedGeoCoordinate kBorderBC{kLeftA + kTile + 150000, kBottomA + kTile};
const Points kEInA = {{kLeftA + 1000, kBottomA + 1000}, {kLeftA + 200000, kBottomA + 50000}, kBorderAB};
const Points kEInB = {kBorderAB, {kLeftA + kTile + 100000, kBottomA + 200000}, kBorderBC};
const Points kEInC = {kBorderBC, {kLeftA + kTile + 160000, kBottomA + kTile + 50000}};
// H: A's part ends on the border to B, B's part ends on the border back.
const PackedGeoCoordinate kHStart{kLeftA + kTile - 10, kBottomA + 7000};
const PackedGeoCoordinate kHBorder{kLeftA + kTile, kBottomA + 7000};
// Five units above kHBorder on the same edge, so B's part of H starts and ends on the border to A.
const PackedGeoCoordinate kHBack{kLeftA + kTile, kBottomA + 7005};

// Street information of the level-13 node: class 2 of slot 0 (node A) holds
// segments 0 to 7; 2 and 7 (E) lie on one street.
zgeo_fixtures::StreetInfoSpec street_spec() {
  zgeo_fixtures::StreetInfoSpec spec;
  spec.mode = 3;
  spec.qnr = kNode13;
  spec.names = {"Hauptstrasse", "Ring", "Markt"};
  // Indexes into spec.names by segment. Entries 2 and 7 are 0, which puts both segments on
  // Hauptstrasse.
  const uint32_t names[8] = {1, 2, 0, 1, 2, 2, 1, 0};
  for (uint32_t j = 0; j < 8; ++j) {
    zgeo_fixtures::StreetSegmentSpec s;
    // Class 2 is package 55, so j = 7 in slot 0 is the id of E.
    s.id = zgeo_fixtures::implicit_segment_id(kNode13, 0, 2, j);
    s.name = names[j];
    spec.segments.push_back(s);
  }
  spec.texts = {"B 96"};
  // Only segment 7 carries a text, so its route name must not turn up for segment 2 on the same
  // street.
  spec.segments[7].texts = {0};
  return spec;
}

QNodeTree road_tree() {
  QNodeTree tree;
  // The second flag of an item marks the part where the element ends. F ends in A; E has it only
  // in C, so its walk must go on from A through B. H has it in neither node, and its walk finds no
  // end of its own.
  tree.node(kA)
      .add(55, segments({{kF, false, true, {{kLeftA + 5, kBottomA + 5}, {kLeftA + 90, kBottomA + 70}}},
                         {kE, false, false, kEInA}},
                        kA))
      .add(56, segments({{kH, false, false, {kHStart, kHBorder}}}, kA));
  tree.node(kB)
      .add(55, segments({{kE, false, false, kEInB}, {kG, false, true, {kBorderAB, {kLeftA + kTile + 9, kBottomA + 9}}}},
                        kB))
      .add(56, segments({{kH, false, false, {kHBorder, kHBack}}}, kB));
  tree.node(kC).add(55, segments({{kE, false, true, kEInC}}, kC));
  tree.node(kNode13).add(63, zgeo_fixtures::street_info_package(street_spec()));
  // Exits in the neighbour east of A's level-13 node.
  const std::vector<ExitRecordSpec> exits = {{0, {kF, kG}, "11", "Ost", {{"Hafen", 2}, {"Mitte", 3}}},
                                             {1, {kE, kG}, "12", "Nord", {{"Messe", 0}, {"Zoo", 1}}}};
  tree.node(qnr_make(4401, 2700, 13)).add(71, zgeo_fixtures::exit_package5(exits));
  return tree;
}

// Starts each test with the manager opened on the road tree at format version 50000. A test that
// needs other map data has to shut the manager down and open it again.
class RoadElementAccess : public ManagerTest {
 protected:
  void SetUp() override {
    ManagerTest::SetUp();
    ASSERT_EQ(init(manager, header_body(kPackages, 50000), road_tree()), 0u);
  }
  void TearDown() override {
    // The manager is closed before the base class tears down, the reverse of the order in SetUp.
    manager.shutdown();
    ManagerTest::TearDown();
  }

  GMapDataManager manager;
};

}  // namespace

TEST_F(RoadElementAccess, GeometryFollowsAnElementAcrossThreeNodes) {
  GSegmentGeometryReader reader(&manager);
  GVector<PackedGeoCoordinate> points;
  GVector<uint32_t> qnrs;
  ElementId asked = kE;
  asked.index_word |= kDirectionBit;  // the router's bits do not count
  ASSERT_EQ(reader.get_points(asked, points, &qnrs), kOk);
  // The parts have 3, 3 and 2 points. Each border point is stored in two parts but reported once,
  // which leaves 6.
  const Points expected = {kEInA[0], kEInA[1], kEInA[2], kEInB[1], kEInB[2], kEInC[1]};
  EXPECT_EQ(Points(points.begin(), points.end()), expected);
  EXPECT_EQ(std::vector<uint32_t>(qnrs.begin(), qnrs.end()), (std::vector<uint32_t>{kA, kB, kC}));

  // One node: the part ends where it starts.
  ASSERT_EQ(reader.get_points(kF, points, nullptr), kOk);
  EXPECT_EQ(points.size(), 2u);
  // A part ending in another node: the walk starts with the node's first part.
  ASSERT_EQ(reader.get_points(kG, points, &qnrs), kOk);
  EXPECT_EQ(points.size(), 2u);
  EXPECT_EQ(std::vector<uint32_t>(qnrs.begin(), qnrs.end()), (std::vector<uint32_t>{kB}));
}

TEST_F(RoadElementAccess, GeometryStopsOnTheFifthVisit) {
  GSegmentGeometryReader reader(&manager);
  ASSERT_EQ(reader.start(kH), kOk);
  std::vector<PackedGeoCoordinate> walked;
  PackedGeoCoordinate p;
  Status s;
  while ((s = reader.next_point(p)) == kOk) walked.push_back(p);
  EXPECT_EQ(s, 1u);
  // The first visit gives two points and each of the seven later ones a single new point, 2 + 7 =
  // 9. On its returns to A the walk enters at the border end, skips the border point and gives
  // kHStart.
  const Points expected = {kHStart, kHBorder, kHBack, kHStart, kHBack, kHStart, kHBack, kHStart, kHBack};
  EXPECT_EQ(walked, expected);
  // Four visits each to A and B; the fifth visit to A is refused and ends the walk with 1.
  EXPECT_EQ(reader.visited().size(), 8u);

  GVector<PackedGeoCoordinate> points;
  GVector<uint32_t> qnrs;
  // The limit that ends next_point with 1 is not an error here: the points gathered so far are
  // returned with kOk, and each node is listed once however often it was visited.
  EXPECT_EQ(reader.get_points(kH, points, &qnrs), kOk);
  EXPECT_EQ(Points(points.begin(), points.end()), expected);
  EXPECT_EQ(std::vector<uint32_t>(qnrs.begin(), qnrs.end()), (std::vector<uint32_t>{kA, kB}));
}

TEST_F(RoadElementAccess, GeometryStartFailures) {
  GSegmentGeometryReader reader(&manager);
  GVector<PackedGeoCoordinate> points;
  // Filled beforehand so that the check for an empty list proves a failed call clears old points.
  points.resize(3);
  const struct {
    const char* name;
    ElementId id;
    Status result;
  } cases[] = {
      {"qnr 0", {kE.index_word, 0}, 1},
      {"a node without the package", {55u << 24 | 7, qnr_make(10, 10, 14)}, 1},
      {"an element the node does not hold", {55u << 24 | 99, kA}, GSegmentNoIdDecoder::kNoSuchElement},
  };
  for (const auto& c : cases) {
    EXPECT_EQ(reader.get_points(c.id, points, nullptr), c.result) << c.name;
    EXPECT_TRUE(points.empty()) << c.name;
  }
}

TEST_F(RoadElementAccess, StreetInformationBySegmentAndByStreet) {
  GStreetInfoCache cache(&manager);
  StreetInfo info;
  ElementId asked = kE;
  // Sets bit 21, which must neither hinder the lookup nor appear in the returned segment.
  asked.index_word |= 1u << 21;
  ASSERT_EQ(cache.get_street_info(asked.index_word, asked.qnr, info, kWantTexts), kOk);
  EXPECT_EQ(info.segment, kE);
  EXPECT_TRUE(info.name.equals(u"Hauptstrasse"));
  EXPECT_TRUE(info.route_name.equals(u"B 96"));
  // The street consists of segments 2 and 7, so E, which is 7, is its last and not its first.
  EXPECT_FALSE(info.first);
  EXPECT_TRUE(info.last);

  // Asks by street instead of by segment: any segment of the street leads to its first one, so E
  // gives segment 2.
  ASSERT_EQ(cache.get_street_info_of(kE, info, 0), kOk);
  EXPECT_EQ(info.segment, (ElementId{55u << 24 | 2, kA}));
  EXPECT_TRUE(info.first);
  EXPECT_FALSE(info.has_route);
  // Both questions concern the same level-13 package and share one cached decoder.
  EXPECT_EQ(cache.count(), 1u);

  EXPECT_EQ(cache.get_street_info(kH.index_word, kH.qnr, info, 0), 1u) << "no street package";
  EXPECT_EQ(cache.get_street_info(55u << 24 | 8, kA, info, 0), 1u) << "not a segment of the package";
  EXPECT_EQ(cache.get_street_info(55u << 24 | 1, qnr_make(10, 10, 14), info, 0), 1u) << "no package there";
  EXPECT_EQ(cache.get_street_info(0, 0, info, 0), 1u);

  // The street-info decoder of the manager's cache is the same kind.
  GCachedDecoder* d = manager.get_street_info_decoder(kNode13, 63);
  ASSERT_NE(dynamic_cast<GStreetInfoDecoder*>(d), nullptr);
  GStreetInfoDecoder::Cursor cursor;
  // The cast relies on the check just above. A default cursor starts the walk through the segments
  // from the beginning.
  ASSERT_EQ(static_cast<GStreetInfoDecoder*>(d)->next(info, 0, cursor), kOk);
  EXPECT_EQ(cursor.position, 0);  // the first of the name order
  // The manager handed out a reference, which has to be given back once the decoder is no longer
  // used.
  d->remove_reference();
  cache.clear();
  EXPECT_EQ(cache.count(), 0u);
}

TEST_F(RoadElementAccess, TheStreetCacheHoldsAtMostItsCapacity) {
  // The fixture has already opened the manager, so it is closed before being opened on a different
  // tree.
  manager.shutdown();
  QNodeTree tree;
  const Bytes package = zgeo_fixtures::street_info_package(street_spec());
  // The same package bytes serve all eight nodes, since the test looks at which decoders are held
  // and not at what they contain.
  for (uint32_t i = 0; i < 8; ++i) tree.node(qnr_make(4400 + i, 2700, 13)).add(63, package);
  ASSERT_EQ(init(manager, header_body(kPackages, 50000), tree), 0u);
  GStreetInfoCache cache(&manager);
  for (uint32_t i = 0; i < 8; ++i) {
    ASSERT_NE(cache.get_decoder(qnr_make(4400 + i, 2700, 13), 63), nullptr) << i;
    // The count grows by one per new node until the capacity is reached and then stays there, so a
    // further decoder takes the place of a held one.
    EXPECT_EQ(cache.count(), std::min<uint32_t>(i + 1, GStreetInfoCache::kCapacity)) << i;
  }
  GStreetInfoDecoder* held = cache.get_decoder(qnr_make(4407, 2700, 13), 63);
  EXPECT_EQ(cache.get_decoder(qnr_make(4407, 2700, 13), 63), held) << "a hit";
  // Package 99 is not in the package table, so there is no decoder to give.
  EXPECT_EQ(cache.get_decoder(qnr_make(4400, 2700, 13), 99), nullptr);
}

TEST_F(RoadElementAccess, ExitSignpostsFromTheNeighbourNode) {
  const ElementId route[] = {kF, kE, kG};
  // The arguments after the route are its length and the positions of the segments before and
  // after the exit: 1 and 2 are E and G, the pair of exit 12. The caller owns the result. The
  // exits are stored under node 4401, not under the parent of these segments, so the neighbour has
  // to be searched.
  std::unique_ptr<GExitInfo> exit(find_exit_info(&manager, route, 3, 1, 2));
  ASSERT_NE(exit, nullptr);
  EXPECT_TRUE(exit->owned);
  EXPECT_EQ(exit->kind, 1);
  EXPECT_TRUE(exit->first_text.equals(u"12"));
  uint32_t index = 0;
  // The directions of exit 12 carry the numbers 0 and 1 and are not returned, while Hafen of exit
  // 11, with number 2, is.
  EXPECT_EQ(exit->next_direction(index), nullptr);

  exit.reset(find_exit_info(&manager, route, 3, 0, 2));
  ASSERT_NE(exit, nullptr);
  // The index is the position of the search through the directions and starts again from 0 for the
  // new exit.
  index = 0;
  const GString* direction = exit->next_direction(index);
  ASSERT_NE(direction, nullptr);
  EXPECT_TRUE(direction->equals(u"Hafen"));

  // No exit leads from G to G, position 3 is past the route of three segments, and without a
  // manager there is nothing to search; each gives null.
  EXPECT_EQ(find_exit_info(&manager, route, 3, 2, 2), nullptr);
  EXPECT_EQ(find_exit_info(&manager, route, 3, 3, 3), nullptr);
  EXPECT_EQ(find_exit_info(nullptr, route, 3, 0, 2), nullptr);
}

TEST_F(ManagerTest, TheFactoryChoosesByPackageAndFormatVersion) {
  const uint32_t q = kA;
  // A fixed seed makes the sample segments the same in every run.
  std::mt19937 rng(1402);
  const auto items = zgeo_fixtures::sample_segment_items(rng, 5, q, 0);
  const PackageTile tile{q};
  const std::vector<zgeo_fixtures::HighwayItem> highway = {{"A 1", 0, items[0].points}};
  const struct {
    const char* name;
    uint32_t package;
    // Left empty, no format version is written to the header at all, which differs from writing a
    // low one.
    std::optional<uint32_t> version;
    Bytes bytes;
    // Tells whether the decoder has the expected class. Plain GSegmentDecoder is compared by
    // typeid, because a dynamic_cast would also accept a class derived from it.
    bool (*is)(GCachedDecoder*);
  } cases[] = {
      {"exits below 50000", 71, 49999, zgeo_fixtures::exit_package4({{0, {kE}, "1", "", {}}}, false),
       [](GCachedDecoder* d) { return dynamic_cast<ExitDecoder4*>(d) != nullptr; }},
      {"exits from 50000", 71, 50000, zgeo_fixtures::exit_package5({{0, {kE, kF}, "1", "", {}}}),
       [](GCachedDecoder* d) { return dynamic_cast<ExitDecoder5*>(d) != nullptr; }},
      {"highway without tag 6", 19, std::nullopt, zgeo_fixtures::highway_package(highway, tile),
       [](GCachedDecoder* d) { return dynamic_cast<GHighwaySegmentDecoder*>(d) != nullptr; }},
      {"package 2 from 50000", 2, 50000, zgeo_fixtures::segment_package(items, tile),
       [](GCachedDecoder* d) { return typeid(*d) == typeid(GSegmentDecoder); }},
      {"package 2 below 50000", 2, 49999, zgeo_fixtures::older_segment_package(items, tile, true),
       [](GCachedDecoder* d) { return dynamic_cast<GSegmentDecoder4Older*>(d) != nullptr; }},
      {"street information", 63, 50000, zgeo_fixtures::street_info_package(street_spec()),
       [](GCachedDecoder* d) { return dynamic_cast<GStreetInfoDecoder*>(d) != nullptr; }},
  };
  for (const auto& c : cases) {
    HeaderWriter header;
    if (c.version) header.format_version(*c.version);
    header.package_table(kPackages);
    QNodeTree tree;
    // Street information is kept at level 13 and the other packages are asked for at the level-14
    // tile.
    const uint32_t node = c.package == 63 ? kNode13 : q;
    tree.node(node).add(c.package, c.bytes);
    Bytes cut = c.bytes;
    // Half of the same package goes under node B, so the factory picks a decoder for it as well
    // but the decoding fails.
    cut.resize(cut.size() / 2);
    tree.node(kB).add(c.package, cut);
    GMapDataManager manager;
    // The case name is part of the file name, which gives each case a map file of its own.
    ASSERT_EQ(manager.init(files.dataset(std::string("map") + c.name + ".cdt", header.body(), tree),
                           files.root16().c_str(), 0),
              0u)
        << c.name;
    GCachedDecoder* d = manager.acquire_decoder(node, c.package);
    ASSERT_NE(d, nullptr) << c.name;
    EXPECT_TRUE(c.is(d)) << c.name;
    d->remove_reference();
    // A package that does not decode is never cached.
    EXPECT_EQ(manager.acquire_decoder(kB, c.package), nullptr) << c.name;
    // The one cached decoder is that of the whole package; it stays cached after its reference was
    // given back, and the failed one added nothing.
    EXPECT_EQ(manager.cached_decoder_count(), 1u) << c.name;
    manager.shutdown();
  }
}
