/*
 * Runs StreetNameSearch over two neighbouring nodes whose name lists overlap, and checks which
 * names it lists and how many nodes it opens. The search walks the nodes of the given areas,
 * compares the text with each name and appends a new PlaceRecord for a match whose name is not
 * listed yet. A match can end the walk after its node if the text is long enough; shorter texts go
 * through both nodes. The result list belongs to the tests, which delete the records. The last
 * case raises a worker's stop flag before the search begins.
 */
#include "search/streets/StreetNameSearch.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <atomic>
#include <string>
#include <thread>
#include <vector>

#include "common/threads/Thread.h"
#include "mapdata/areas/GGeoArea_bbox.h"
#include "mapdata/areas/GQNodeAreaIterator.h"
#include "search/cityindex/PlaceRecord.h"
#include "search/streets/StreetsFixture.h"
#include "support/WideText.h"

namespace {

using zcore::GGeoArea;
using zcore::GVector;
using zcore::PlaceRecord;
using zcore::StreetNameSearch;
using zgeo_test::kEastNode;
using zgeo_test::kWestNode;
using zgeo_test::u8;

// Both nodes, in stored order (ASCII case folded): the Haupt names sit in
// both.
const std::vector<const char*> kWestNames = {"Am Markt", "Haupt", "HauptStr", "Hauptstrasse", "Lindenweg"};
// HauptStr has index 2 in both lists. With the bases 10 and 20 given in SetUp its x offsets are 12
// and 22, which tells the two nodes' entries apart.
const std::vector<const char*> kEastNames = {"Bergstr", "Haupt", "HauptStr", "Hauptstrasse", "Ziegelei"};

// Holds the data set, one box over both nodes and the result list. areas stores the address of the
// member area, so the two must live equally long.
class StreetNameSearchTest : public zgeo_test::ManagerTest {
 protected:
  void SetUp() override {
    ManagerTest::SetUp();
    zgeo_test::QNodeTree tree;
    tree.node(kWestNode).add(75, street_name_package_bytes(zgeo_test::street_names(kWestNames, 10)));
    tree.node(kEastNode).add(75, street_name_package_bytes(zgeo_test::street_names(kEastNames, 20)));
    ASSERT_EQ(init(manager, zgeo_test::street_header(), tree), 0u);
    // West is the left neighbour, so its lower left and east's upper right corner span both tiles.
    area = zcore::GGeoArea_bbox(lower_left(kWestNode), upper_right(kEastNode));
    areas.push_back(&area);
  }
  void TearDown() override {
    // The records are owned through plain pointers in results, so they are deleted here after each
    // test, including those a test put in itself.
    clear();
    ManagerTest::TearDown();
  }

  static zcore::PackedGeoCoordinate lower_left(uint32_t qnr) {
    zcore::QnrTile t;
    t.set_qnr(qnr);
    return {t.left + 1, t.bottom + 1};
  }
  static zcore::PackedGeoCoordinate upper_right(uint32_t qnr) {
    zcore::QnrTile t;
    t.set_qnr(qnr);
    // The tile is 2 * half_width wide, so its last unit is left + 2 * half_width - 1. One less
    // keeps the corner inside the tile, as the + 1 does at the lower left.
    return {t.left + 2 * t.half_width - 2, t.bottom + 2 * t.half_height - 2};
  }

  // The first node of the area walk with a package: the one whose names
  // the search meets first.
  uint32_t first_walked() {
    // The order of the walk is asked from the manager, not assumed, so the tests hold whichever of
    // the two nodes comes first.
    zcore::GQNodeAreaIterator walk;
    walk.begin(area, zgeo_test::kStreetLevel, zgeo_test::kStreetLevel);
    uint32_t qnr = 0;
    EXPECT_EQ(manager.next_available_qnode_in_area(walk, &qnr), 0u);
    return qnr;
  }

  // Names come in the order they were found, which depends on the walk; tests that expect several
  // sort them first.
  std::vector<std::string> names() const {
    std::vector<std::string> out;
    for (const PlaceRecord* r : results) out.push_back(u8(r->names()[0]->text.c_str()));
    return out;
  }
  void clear() {
    for (PlaceRecord* r : results) delete r;
    results.clear();
  }

  zcore::GMapDataManager manager;
  zcore::GGeoArea_bbox area;
  GVector<const GGeoArea*> areas;
  GVector<PlaceRecord*> results;
};

// One row of the table. what becomes part of the test's name, so it must be unique and made of
// letters, digits and underscores. found follows std::sort on bytes, where capitals precede small
// letters: HauptStr stands before Hauptstrasse.
struct Case {
  const char* what;
  const char16_t* text;
  std::vector<std::string> found;  // sorted
  uint32_t nodes_opened;
};

class StreetNameSearchCases : public StreetNameSearchTest, public ::testing::WithParamInterface<Case> {};

TEST_P(StreetNameSearchCases, Finds) {
  const Case& c = GetParam();
  StreetNameSearch search(manager);
  ASSERT_EQ(search.search(areas, c.text, results, 1), 0u);
  std::vector<std::string> got = names();
  std::sort(got.begin(), got.end());
  EXPECT_EQ(got, c.found);
  EXPECT_EQ(search.nodes_opened(), c.nodes_opened);
}

// Haupt-Str becomes HauptStr, eight units: Haupt is compared over 5, HauptStr and Hauptstrasse
// over 8, and all three match, so one node is enough. The text of blanks and a hyphen becomes
// empty and is compared over 0 units, so it matches all ten entries, which are seven different
// names. Quellenweg is long enough to stop but never matches, so both nodes are opened.
INSTANTIATE_TEST_SUITE_P(
    Cases, StreetNameSearchCases,
    ::testing::Values(
        // Blanks and hyphens go; the rest compares over the shorter length.
        Case{"squeezed_text", u"Haupt-Str", {"Haupt", "HauptStr", "Hauptstrasse"}, 1},
        Case{"shorter_name_is_a_prefix", u"HAUPTSTRASSE", {"Haupt", "HauptStr", "Hauptstrasse"}, 1},
        // Six units: every node, the shared name once.
        Case{"six_units_walk_every_node", u"hauptS", {"Haupt", "HauptStr", "Hauptstrasse"}, 2},
        Case{"no_match_walks_every_node", u"Quellenweg", {}, 2},
        Case{"empty_text_matches_every_name",
             u" - ",
             {"Am Markt", "Bergstr", "Haupt", "HauptStr", "Hauptstrasse", "Lindenweg", "Ziegelei"},
             2},
        Case{"case_only_ascii", u"zIEGel", {"Ziegelei"}, 2}),
    [](const auto& info) { return std::string(info.param.what); });

TEST_F(StreetNameSearchTest, SevenUnitsStopAfterTheFirstNodeThatMatched) {
  StreetNameSearch search(manager);
  // In both nodes; the walk ends with the first.
  ASSERT_EQ(search.search(areas, u"Haupt Str", results, 0), 0u);
  EXPECT_EQ(search.nodes_opened(), 1u);
  std::vector<std::string> got = names();
  std::sort(got.begin(), got.end());
  EXPECT_EQ(got, (std::vector<std::string>{"Haupt", "HauptStr", "Hauptstrasse"}));
  // A 7-unit text found only in the second node walked opens both.
  clear();
  // The text is chosen to be missing from the node walked first, so the search has to go on to the
  // other one.
  const bool west_first = first_walked() == kWestNode;
  ASSERT_EQ(search.search(areas, west_first ? u"Ziegelei" : u"Lindenweg", results, 0), 0u);
  // The same search object ran before and opened one node; 2 and not 3 shows that the count starts
  // anew with each search.
  EXPECT_EQ(search.nodes_opened(), 2u);
  EXPECT_EQ(results.size(), 1u);
}

TEST_F(StreetNameSearchTest, OneNameInBothNodesGivesTheFirstFound) {
  StreetNameSearch search(manager);
  // Five units do not end the walk, so the second node's HauptStr is met too and must be dropped
  // in favour of the first.
  ASSERT_EQ(search.search(areas, u"Haupt", results, 0), 0u);
  const PlaceRecord* shared = nullptr;
  for (const PlaceRecord* r : results)
    if (u8(r->names()[0]->text.c_str()) == "HauptStr") {
      EXPECT_EQ(shared, nullptr) << "listed twice";
      shared = r;
    }
  ASSERT_NE(shared, nullptr);
  // The position of the first walked node's entry.
  const uint32_t first = first_walked();
  zcore::QnrTile tile;
  tile.set_qnr(first);
  const int64_t offset = first == kWestNode ? 12 : 22;  // base + index of HauptStr
  // One offset step is 512 units: 12 * 512 = 6144 if west was walked first, 22 * 512 = 11264 if
  // east was.
  EXPECT_EQ(shared->x, tile.center().x + static_cast<uint32_t>(offset * 512));
}

TEST_F(StreetNameSearchTest, RecordsAlreadyListedAreNotRepeated) {
  // The name alone decides: this record has no position set here, yet the package's Lindenweg
  // counts as listed already. From push_back on, the list owns it.
  auto* before = new PlaceRecord;
  before->add_name(33, zcore::GString(u"Lindenweg"));
  results.push_back(before);
  StreetNameSearch search(manager);
  ASSERT_EQ(search.search(areas, u"Linden", results, 0), 0u);
  EXPECT_EQ(names(), (std::vector<std::string>{"Lindenweg"}));
  EXPECT_EQ(results[0], before);
}

TEST_F(StreetNameSearchTest, NoAreasAnswerZeroAndDoNothing) {
  StreetNameSearch search(manager);
  const GVector<const GGeoArea*> none;
  // An empty text would match every name, so an empty result shows that no node was looked at.
  EXPECT_EQ(search.search(none, u"", results, 0), 0u);
  EXPECT_TRUE(results.empty());
  EXPECT_EQ(search.nodes_opened(), 0u);
}

// What the worker needs, passed by pointer; the objects belong to the test and must outlive the
// thread. status starts at a value other than 0, so a search that never ran cannot pass for a
// successful one. It is a plain field, read by the test only after the worker has stopped.
struct StoppedSearch {
  const GVector<const GGeoArea*>* areas;
  GVector<PlaceRecord*>* results;
  StreetNameSearch* search;
  zcore::Status status = 0xFFFF;
  std::atomic<bool> entered{false};
};

// Waits until asked to stop, then searches.
void search_when_stopped(void* argument) {
  auto* s = static_cast<StoppedSearch*>(argument);
  // Lets the test raise the stop flag only once this function is running.
  s->entered = true;
  while (!zcore::ThreadBase::stop_requested()) std::this_thread::yield();
  // The flag is already up here. Without it the empty text would open both nodes and list seven
  // names.
  s->status = s->search->search(*s->areas, u"", *s->results, 0);
}

// The search on a worker that is being stopped.
class StreetNameSearchMT : public StreetNameSearchTest {};

TEST_F(StreetNameSearchMT, ARaisedStopFlagEndsTheWalk) {
  StreetNameSearch search(manager);
  StoppedSearch run{&areas, &results, &search};
  zcore::Thread worker;
  worker.start(search_when_stopped, &run, true);
  while (!run.entered) std::this_thread::yield();
  // stop has to succeed before the results are read, as the worker writes them without a lock.
  ASSERT_TRUE(worker.stop(30000));
  // Being stopped is no error: the search answers 0 with nothing opened and nothing listed.
  EXPECT_EQ(run.status, 0u);
  EXPECT_TRUE(results.empty());
  EXPECT_EQ(search.nodes_opened(), 0u);
}

}  // namespace
