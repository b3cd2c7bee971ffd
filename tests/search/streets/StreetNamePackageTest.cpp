/*
 * Writes small street-name packages into a data set, opens them with StreetNamePackage and
 * compares what comes back with what was written. A reader goes through a fixed cycle: open on a
 * node, next_name until it answers null, and at most one successful read_place after each name.
 * Places are expected at the node's tile centre plus the stored offset times 512. Other cases
 * cover the reader's hold on the shared package entry, the status for nodes without names or
 * package, and packages cut short.
 */
#include "search/streets/StreetNamePackage.h"

#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "common/geometry/QnrTile.h"
#include "common/records/GPackageEntry.h"
#include "search/cityindex/PlaceRecord.h"
#include "search/streets/StreetsFixture.h"
#include "support/WideText.h"

namespace {

using zcore::PlaceRecord;
using zcore::StreetNamePackage;
using zgeo_fixtures::street_name_package_bytes;
using zgeo_fixtures::StreetNamePackageSpec;
using zgeo_test::kBareNode;
using zgeo_test::kEastNode;
using zgeo_test::kWestNode;
using zgeo_test::u8;

// The manager is not initialised by the fixture: a test calls open_with, or init with a tree of
// its own, before it opens a reader on it.
class StreetNamePackageTest : public zgeo_test::ManagerTest {
 protected:
  // West holds the given package, east one without names, the bare node
  // none.
  void open_with(const StreetNamePackageSpec& west) {
    zgeo_test::QNodeTree tree;
    tree.node(kWestNode).add(75, street_name_package_bytes(west));
    tree.node(kEastNode).add(75, street_name_package_bytes({}));
    tree.node(kBareNode).add(53, {1, 2, 3});
    ASSERT_EQ(init(manager, zgeo_test::street_header(), tree), 0u);
  }

  // Stored offsets count from the middle of the node's tile, so expected positions are built on
  // this point.
  zcore::PackedGeoCoordinate centre(uint32_t qnr) {
    zcore::QnrTile tile;
    tile.set_qnr(qnr);
    return tile.center();
  }

  zcore::GMapDataManager manager;
};

TEST_F(StreetNamePackageTest, PlacesNamesAroundTheTileCentreByTheShift) {
  StreetNamePackageSpec spec;
  spec.entries = {{"Am Hang", 3, 5}, {"Bachweg", -3, -1}, {"Ring", 0, -7}};
  open_with(spec);
  // Shifts count modulo 32: 41 is 9.
  StreetNamePackage reader(manager, 41);
  EXPECT_EQ(reader.shift(), 9u);
  ASSERT_EQ(reader.open(kWestNode), 0u);
  const zcore::PackedGeoCoordinate c = centre(kWestNode);
  for (const auto& e : spec.entries) {
    const char16_t* name = reader.next_name();
    ASSERT_NE(name, nullptr);
    EXPECT_EQ(u8(name), e.name);
    PlaceRecord record;
    ASSERT_TRUE(reader.read_place(record));
    ASSERT_EQ(record.names().size(), 1u);
    EXPECT_EQ(record.names()[0]->language, StreetNamePackage::kLanguage);
    EXPECT_EQ(u8(record.names()[0]->text.c_str()), e.name);
    // With shift 9 one stored unit is 512 map units: dx 3 lies 1536 to the right. A negative
    // offset wraps in the cast, and the unsigned addition wraps back, so dx -3 ends up 1536 to the
    // left.
    EXPECT_EQ(record.x, c.x + static_cast<uint32_t>(e.dx * 512));
    EXPECT_EQ(record.y, c.y + static_cast<uint32_t>(e.dy * 512));
    EXPECT_FALSE(reader.read_place(record)) << "a position is read once";
  }
  EXPECT_EQ(reader.next_name(), nullptr);
  PlaceRecord none;
  // Once the names have run out there is no current entry, hence no position to read either.
  EXPECT_FALSE(reader.read_place(none));
}

// Calling next_name without read_place must still move past the unread position, or the following
// name would be read from the wrong bits. C comes after two skipped positions, so its name and
// place are right only if both skips had the exact length for that k.
TEST_F(StreetNamePackageTest, UnreadPositionsAreSkippedWhateverK) {
  // One node per k.
  const std::vector<std::pair<uint32_t, uint32_t>> nodes = {{kWestNode, 0}, {kEastNode, 3}, {kBareNode, 31}};
  zgeo_test::QNodeTree tree;
  for (const auto& [qnr, k] : nodes) {
    StreetNamePackageSpec spec;
    spec.k = k;
    spec.entries = {{"A", 1, -2}, {"B", 40, 0}, {"C", -9, 9}};
    tree.node(qnr).add(75, street_name_package_bytes(spec));
  }
  ASSERT_EQ(init(manager, zgeo_test::street_header(), tree), 0u);
  for (const auto& [qnr, k] : nodes) {
    StreetNamePackage reader(manager, 9);
    ASSERT_EQ(reader.open(qnr), 0u);
    std::vector<std::string> names;
    // Positions of A and B are never read; C's is.
    while (const char16_t* n = reader.next_name()) {
      names.push_back(u8(n));
      if (names.back() == "C") {
        PlaceRecord record;
        ASSERT_TRUE(reader.read_place(record));
        // C is stored as (-9, 9), which gives 9 * 512 = 4608 units left of the centre and 4608
        // added in y.
        EXPECT_EQ(record.x, centre(qnr).x - 9 * 512) << "k " << k;
        EXPECT_EQ(record.y, centre(qnr).y + 9 * 512) << "k " << k;
      }
    }
    EXPECT_EQ(names, (std::vector<std::string>{"A", "B", "C"})) << "k " << k;
  }
}

TEST_F(StreetNamePackageTest, AfterTheLastNameThePackageIsReleased) {
  StreetNamePackageSpec spec;
  spec.entries = {{"Eins", 1, 1}, {"Zwei", 2, 2}};
  open_with(spec);
  // The test's own reference keeps the entry alive, so its count can still be read after the
  // reader has let go: 1 for this reference, 2 while a reader is open.
  zcore::GPackageRef own;
  ASSERT_EQ(manager.get_package(kWestNode, 75, own), 0u);
  StreetNamePackage reader(manager, 9);
  ASSERT_EQ(reader.open(kWestNode), 0u);
  EXPECT_EQ(own.entry()->use_count, 2u);
  while (reader.next_name()) {
  }
  EXPECT_FALSE(reader.is_open());
  EXPECT_EQ(own.entry()->use_count, 1u);
  // Asking a closed reader for a name is allowed and answers null again.
  EXPECT_EQ(reader.next_name(), nullptr);
  // Opening again after a close holds it again; the destructor lets go.
  {
    StreetNamePackage again(manager, 9);
    ASSERT_EQ(again.open(kWestNode), 0u);
    EXPECT_EQ(own.entry()->use_count, 2u);
  }
  EXPECT_EQ(own.entry()->use_count, 1u);
}

TEST_F(StreetNamePackageTest, OpenAnswersPerNode) {
  StreetNamePackageSpec spec;
  spec.entries = {{"Eins", 1, 1}};
  open_with(spec);
  // One reader serves all three nodes without a close in between. A failed open leaves it closed,
  // not on the node before.
  StreetNamePackage reader(manager, 9);
  EXPECT_EQ(reader.open(kEastNode), 0u);  // no names: opens, yields none
  EXPECT_EQ(reader.name_count(), 0u);
  EXPECT_EQ(reader.next_name(), nullptr);
  EXPECT_EQ(reader.open(kBareNode), StreetNamePackage::kNoPackage);
  EXPECT_FALSE(reader.is_open());
  const zcore::Status absent = reader.open(zcore::qnr_make(9, 9, zgeo_test::kStreetLevel));
  EXPECT_NE(absent, 0u);
  // A node missing from the tree gives an error of its own, so callers can tell it from a node
  // that exists but has no package 75.
  EXPECT_NE(absent, StreetNamePackage::kNoPackage);
}

TEST_F(StreetNamePackageTest, ACutPackageNeverYieldsMoreThanItHolds) {
  StreetNamePackageSpec spec;
  spec.entries = {{"Alpha", 100, -100}, {"Beta", 7, 7}, {"Gamma", -3000, 12}};
  const zgeo_fixtures::Bytes whole = street_name_package_bytes(spec);
  // Each length from one byte to one short of the whole gets its own file and manager, so no round
  // sees the package of another.
  for (size_t n = 1; n < whole.size(); ++n) {
    zgeo_test::QNodeTree tree;
    tree.node(kWestNode).add(75, zgeo_fixtures::Bytes(whole.begin(), whole.begin() + static_cast<std::ptrdiff_t>(n)));
    zcore::GMapDataManager m;
    ASSERT_EQ(m.init(files.dataset("cut" + std::to_string(n) + ".cdt", zgeo_test::street_header(), tree),
                     files.root16().c_str(), 0),
              0u);
    StreetNamePackage reader(m, 9);
    // A cut may already be refused at open; only packages that do open are read on.
    if (reader.open(kWestNode) != 0) continue;
    uint32_t placed = 0;
    while (reader.next_name()) {
      PlaceRecord record;
      // The bool counts as 0 or 1, so placed is the number of positions read successfully, at most
      // two of the three here.
      placed += reader.read_place(record);
    }
    // The positions are the package's last bits: a cut loses the last one.
    EXPECT_LT(placed, spec.entries.size()) << n << " bytes";
  }
}

}  // namespace
