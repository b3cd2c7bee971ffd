// Online route replies written by the fixture writer, in hexadecimal and in
// binary, parsed into a leg: the element rules, the records' order, the
// junction cache, the router's previous route and the refused structures.
#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "fixtures/RouteReplyWriter.h"
#include "routing/networks/NetworkReadBack.h"
#include "support/ParseReply.h"
#include "routing/online/RouteReplyRecord.h"
#include "routing/route/GRouteLeg.h"
#include "routing/route/LegNetworks.h"
#include "routing/router/GRouter.h"

namespace {

using zcore::ElementId;
using zcore::GRouteLeg;
using zcore::make_index_word;
using zcore::PackedGeoCoordinate;
using zgeo_fixtures::Bytes;
using zgeo_fixtures::RouteReplyElement;
using zgeo_fixtures::RouteReplyFields;
using zgeo_fixtures::RouteReplyWriter;
using zgeo_test::LegRow;

zcore::Status parse(GRouteLeg& leg, const Bytes& bytes) { return zgeo_test::parse_reply(leg, bytes); }

// A null name becomes the text (none), so a missing name shows up as a readable mismatch and no
// null pointer is dereferenced.
std::u16string text_of(const zcore::GString* s) { return s ? std::u16string(s->c_str()) : u"(none)"; }

// Fields not set here keep the defaults of RouteReplyElement, so a test states only what it wants
// to differ: names, speeds, a junction list or a broken structure.
RouteReplyElement element(ElementId id, uint32_t attributes, std::vector<PackedGeoCoordinate> points) {
  RouteReplyElement e;
  e.id = id;
  e.attributes = attributes;
  e.points = std::move(points);
  return e;
}

// The quad numbers of the four ids deliberately do not rise in reply order: 0x5000, 0x4000,
// 0x6000, 0x3000. A parser that confused the order of elements() with the sorted order of
// records() would therefore fail.
const ElementId kFirst{make_index_word(6, 9), 0x5000};
const ElementId kFerry{make_index_word(62, 1), 0x4000};
const ElementId kNoRouteName{make_index_word(5, 3), 0x6000};
const ElementId kAgainst{make_index_word(4, 2), 0x3000};

// Four elements west to east from x = 0.5: a two-way first element written
// east to west, a ferry of package 62 without the ferry bit, a two-way
// element with bit 0x80 and a route name, a one-way-backward element with
// a route name, speeds and a junction list.
RouteReplyFields four_elements(bool hex) {
  RouteReplyFields f;
  f.hex = hex;
  f.header = {{1, {2, 0}}, {3, {7, 7, 7, 7}}};
  // The start lies at x = 0.5, so this element's last point at 0.6 is 0.1 away and its first point
  // at 1 is 0.5 away. Travel must enter at the last point, against the digitised order.
  RouteReplyElement e0 = element(kFirst, 3, {LegRow::at(1), LegRow::at(0.6)});
  e0.average_speed = 10;
  RouteReplyElement e1 = element(kFerry, 1, {LegRow::at(1), LegRow::at(2)});
  e1.road_name = u"F\u00e4hre";
  e1.average_speed = 76;  // 273.6 km/h, held at 255
  // The route name is written although bit 0x80 is set, because the test needs a name in the bytes
  // that the parser has to drop. The road name must survive.
  RouteReplyElement e2 = element(kNoRouteName, 3 | 0x80, {LegRow::at(2), LegRow::at(2.5), LegRow::at(3)});
  e2.road_name = u"Rue d'\u00e9t\u00e9";
  e2.latin1_names = true;
  e2.route_name = u"B7";
  RouteReplyElement e3 = element(kAgainst, 2, {LegRow::at(4), LegRow::at(3)});
  e3.route_name = u"A8";
  e3.average_speed = 14;
  e3.speed_limit = 22;
  // The two junction records repeat the ferry rule and the 0x80 rule inside a nested list: j0 has
  // package 62 without the ferry bit, j1 has bit 0x80 together with a route name.
  RouteReplyElement j0 = element({make_index_word(62, 8), 0x3001}, 3, {LegRow::at(3), zgeo_test::PlacementNetwork::node(3, 1)});
  RouteReplyElement j1 = element({make_index_word(6, 8), 0x3002}, 1 | 0x80, {LegRow::at(3), zgeo_test::PlacementNetwork::node(3, 0.5)});
  j1.route_name = u"K1";
  j1.road_name = u"Nord";
  e3.junctions = std::vector<RouteReplyElement>{j0, j1};
  f.elements = {e0, e1, e2, e3};
  return f;
}

class RouteReplyParseTest : public zgeo_test::WrittenNetworkTest {
 protected:
  // The network must be open before the leg is built on its manager. The start at 0.5 is also an
  // input to the direction checks, since the first element of a reply is oriented by its distance
  // from the start.
  void SetUp() override {
    WrittenNetworkTest::SetUp();
    ASSERT_EQ(open(row.net.writer()), zcore::kOk);
    leg = std::make_unique<GRouteLeg>(manager.get());
    leg->set_start(LegRow::at(0.5), nullptr, 0, nullptr);
    leg->set_target(LegRow::at(3.5), nullptr);
  }
  // The leg was built on the manager's pointer, so it is released before the base class tears its
  // part down.
  void TearDown() override {
    leg.reset();
    WrittenNetworkTest::TearDown();
  }
  LegRow row;
  std::unique_ptr<GRouteLeg> leg;
};

TEST_F(RouteReplyParseTest, ElementRulesInHexAndBinary) {
  // Both forms are parsed into the same leg, so the second pass also shows that a parse replaces
  // the earlier route: the sizes must again be four, not eight.
  for (bool hex : {false, true}) {
    SCOPED_TRACE(hex ? "hexadecimal" : "binary");
    ASSERT_EQ(parse(*leg, RouteReplyWriter::write(four_elements(hex))), zcore::kOk);
    const std::vector<ElementId> order = {kFirst, kFerry, kNoRouteName, kAgainst};
    ASSERT_EQ(leg->elements().size(), 4u);
    for (uint32_t i = 0; i < 4; ++i) EXPECT_EQ(leg->elements()[i], order[i]) << "reply order at " << i;
    // Records sorted by id: qnr 0x3000, 0x4000, 0x5000, 0x6000.
    const auto& r = leg->records();
    ASSERT_EQ(r.size(), 4u);
    EXPECT_EQ(r[0].id, kAgainst);
    EXPECT_EQ(r[1].id, kFerry);
    EXPECT_EQ(r[2].id, kFirst);
    EXPECT_EQ(r[3].id, kNoRouteName);
    // The element was written with attributes 1; the parser adds bit 0x800000 because of the
    // package, which gives 0x800001.
    EXPECT_EQ(r[1].attributes, 0x800001u) << "package 62 is a ferry";
    EXPECT_EQ(text_of(r[1].road_name()), u"F\u00e4hre");
    EXPECT_EQ(text_of(r[3].road_name()), u"Rue d'\u00e9t\u00e9") << "Latin-1";
    EXPECT_FALSE(r[3].has_route_name()) << "bit 0x80: no route name";
    EXPECT_EQ(text_of(r[0].route_name()), u"A8");
    EXPECT_EQ(r[0].average_speed, 14);
    EXPECT_EQ(r[0].speed_limit, 22);
    EXPECT_EQ(r[2].point_count(), 2u);
    EXPECT_EQ(r[3].point_count(), 3u);

    // The previous route: the reply's elements with their directions and
    // speeds (km/h). The first element's last point lies nearer the start.
    const auto& previous = leg->router().previous_route();
    ASSERT_EQ(previous.size(), 4u);
    // The first element is two-way and entered at its last point, hence 1. The ferry is one-way
    // forward, hence 0. The third begins at x = 2, where the ferry ends, hence 0. The fourth has
    // attributes 2, one-way backward, hence 1.
    const uint8_t directions[] = {1, 0, 0, 1};
    // Speeds are converted by 3.6 and cut to whole numbers: 10 gives 36, 76 is held at the 8-bit
    // limit, an element without a speed gives 0, and 14 gives 50.4 and so 50.
    const uint8_t speeds[] = {36, 255, 0, 50};
    for (uint32_t i = 0; i < 4; ++i) {
      EXPECT_EQ(previous[i].element, order[i]);
      EXPECT_EQ(previous[i].direction, directions[i]) << i;
      EXPECT_EQ(previous[i].value8, speeds[i]) << i;
    }

    // Only the element with a junction list has a cache entry.
    EXPECT_EQ(leg->find_junction_entry(kFirst), nullptr);
    const zcore::JunctionCacheEntry* j = leg->find_junction_entry(kAgainst);
    ASSERT_NE(j, nullptr);
    ASSERT_NE(j->records, nullptr);
    ASSERT_EQ(j->records->size(), 2u);
    EXPECT_EQ((*j->records)[0].attributes, 0x800003u) << "the ferry rule holds in junction lists";
    EXPECT_FALSE((*j->records)[1].has_route_name());
    EXPECT_EQ(text_of((*j->records)[1].road_name()), u"Nord");
  }
}

// The connection point follows the travel direction: after a reversed
// two-way element the next is joined at that element's first point.
TEST_F(RouteReplyParseTest, DirectionsFollowTheConnectionPoint) {
  RouteReplyFields f;
  // The connection point moves from 0.5 to 1, then to 2 after the reversed element, then to 3. The
  // one-way fourth element keeps direction 0 although its first point, 4, does not touch 3, and it
  // leaves the connection at its last point, 3, where the fifth begins.
  f.elements = {element({1, 0x10}, 3, {LegRow::at(0.5), LegRow::at(1)}),   // forward
                element({2, 0x10}, 3, {LegRow::at(2), LegRow::at(1)}),     // reversed
                element({3, 0x10}, 3, {LegRow::at(2), LegRow::at(3)}),     // forward from its first point
                element({4, 0x10}, 1, {LegRow::at(4), LegRow::at(3)}),     // one-way: as digitised
                element({5, 0x10}, 3, {LegRow::at(3), LegRow::at(2.5)})};  // joined at element 4's last point
  ASSERT_EQ(parse(*leg, RouteReplyWriter::write(f)), zcore::kOk);
  const auto& previous = leg->router().previous_route();
  ASSERT_EQ(previous.size(), 5u);
  const uint8_t expected[] = {0, 1, 0, 0, 0};
  for (uint32_t i = 0; i < 5; ++i) EXPECT_EQ(previous[i].direction, expected[i]) << i;
}

TEST_F(RouteReplyParseTest, InvalidStructuresAreRefusedWhole) {
  struct Case {
    const char* what;
    // Each bend changes one freshly built reply. The lambdas capture nothing, which is what lets
    // them convert to this plain function pointer.
    void (*bend)(RouteReplyFields&);
  } cases[] = {
      {"a point beyond the point count", [](RouteReplyFields& f) { f.elements[1].point_count = 1; }},
      {"a point before any point count", [](RouteReplyFields& f) { f.elements[2].points_before_count = true; }},
      {"a point count the bytes cannot hold", [](RouteReplyFields& f) { f.elements[0].point_count = 100000; }},
      {"fewer points than the count", [](RouteReplyFields& f) {
         // One point is left of the two written by four_elements, while the count still announces
         // two.
         f.elements[0].points.pop_back();
         f.elements[0].point_count = 2;
       }},
      {"junction records before their count",
       [](RouteReplyFields& f) { f.elements[3].junction_count_first = false; }},
      {"a junction record without id", [](RouteReplyFields& f) { (*f.elements[3].junctions)[1].id.reset(); }},
      {"an element without id", [](RouteReplyFields& f) { f.elements[2].id.reset(); }},
      {"the last element cut off before its end", [](RouteReplyFields& f) {
         f.elements[3].end_field = false;
         f.end_marker = false;
       }},
  };
  for (bool hex : {false, true}) {
    for (const Case& c : cases) {
      SCOPED_TRACE(testing::Message() << c.what << (hex ? " (hex)" : " (binary)"));
      RouteReplyFields f = four_elements(hex);
      c.bend(f);
      // A good reply is parsed first, so the leg holds elements, records and a junction cache. The
      // checks after the bad reply then prove that a refusal clears the old route, not merely that
      // nothing was added.
      ASSERT_EQ(parse(*leg, RouteReplyWriter::write(four_elements(hex))), zcore::kOk);
      EXPECT_EQ(parse(*leg, RouteReplyWriter::write(f)), zcore::kCorruptRecord);
      EXPECT_TRUE(leg->elements().empty());
      EXPECT_TRUE(leg->records().empty());
      EXPECT_FALSE(leg->has_junction_cache());
    }
  }
}

// Replies that are valid but give no route, and bytes cut anywhere.
TEST_F(RouteReplyParseTest, EmptyAndCutReplies) {
  RouteReplyFields no_header = four_elements(false);
  no_header.header_end = false;
  no_header.write_count = false;
  for (auto& e : no_header.elements) e.end_field = false;
  // Only failure is required here, not a particular code. The leg is still empty of records from
  // SetUp, so the next check shows that none were added before the parse gave up.
  EXPECT_NE(parse(*leg, RouteReplyWriter::write(no_header)), zcore::kOk);
  EXPECT_TRUE(leg->records().empty()) << "no header end: no records";

  RouteReplyFields none;
  EXPECT_EQ(parse(*leg, RouteReplyWriter::write(none)), zcore::kOk);
  EXPECT_TRUE(leg->records().empty());

  // A huge element count reserves no more than the bytes can hold.
  RouteReplyFields huge = four_elements(false);
  // The count claims 4294967295 elements while four follow. Unlike a point count the bytes cannot
  // hold, this is no error: the elements actually found decide the result.
  huge.count = 0xFFFFFFFFu;
  EXPECT_EQ(parse(*leg, RouteReplyWriter::write(huge)), zcore::kOk);
  EXPECT_EQ(leg->records().size(), 4u);

  const Bytes whole = RouteReplyWriter::write(four_elements(false));
  // The bound is written as n + 3 < size, so the longest prefix still lacks at least four bytes
  // and the unsigned arithmetic cannot wrap below zero. Steps of five keep the number of parses
  // small.
  for (size_t n = 0; n + 3 < whole.size(); n += 5) {
    const Bytes cut(whole.begin(), whole.begin() + static_cast<std::ptrdiff_t>(n));
    const zcore::Status s = parse(*leg, cut);
    // A cut reply may still parse, so success is accepted without further checks. A failure must
    // leave no records, including those an earlier, successful prefix put into the same leg.
    if (s != zcore::kOk) {
      EXPECT_TRUE(leg->records().empty()) << n;
    }
  }
}

TEST(RouteJunctionList, Forms) {
  // The caller owns a list handed out here and deletes it before the next call. A null pointer and
  // an empty list are different answers: no message at all, and a message that states zero
  // junctions.
  zcore::GVector<zcore::GRoadElement>* list = nullptr;
  EXPECT_EQ(zcore::parse_junction_elements(nullptr, 0, &list), zcore::kOk);
  EXPECT_EQ(list, nullptr) << "an empty message: no list";

  const Bytes none = RouteReplyWriter::write_junctions({});
  ASSERT_EQ(zcore::parse_junction_elements(none.data(), static_cast<uint32_t>(none.size()), &list), zcore::kOk);
  ASSERT_NE(list, nullptr) << "a count of 0: an empty list";
  EXPECT_TRUE(list->empty());
  delete list;

  const std::vector<RouteReplyElement> two = {element({1, 2}, 3, {LegRow::at(0), LegRow::at(1)}),
                                              element({3, 4}, 1, {LegRow::at(1), LegRow::at(2)})};
  const Bytes huge = RouteReplyWriter::write_junctions(two, 0xFFFFFFFFu);
  ASSERT_EQ(zcore::parse_junction_elements(huge.data(), static_cast<uint32_t>(huge.size()), &list), zcore::kOk);
  ASSERT_NE(list, nullptr);
  EXPECT_EQ(list->size(), 2u);
  // Reserving by the stated count would ask for room for 4294967295 records, so the capacity is
  // checked as well as the size.
  EXPECT_LE(list->capacity(), huge.size() / zcore::route_reply::kMinRecordBytes) << "room bounded by the bytes";
  delete list;

  const Bytes late = RouteReplyWriter::write_junctions(two, std::nullopt, false);
  EXPECT_EQ(zcore::parse_junction_elements(late.data(), static_cast<uint32_t>(late.size()), &list),
            zcore::kCorruptRecord);
  // The variable still held the deleted list's address before this call, so the parser itself must
  // write null when it refuses the message.
  EXPECT_EQ(list, nullptr);
}

}  // namespace
