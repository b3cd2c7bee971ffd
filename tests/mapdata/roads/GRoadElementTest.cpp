// Road-element records: sharing, names, speeds and road classes.
#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "mapdata/roads/GRoadElement.h"

using namespace zcore;

namespace {

GVector<PackedGeoCoordinate> line(std::initializer_list<PackedGeoCoordinate> pts) {
  GVector<PackedGeoCoordinate> v;
  for (const auto& p : pts) v.push_back(p);
  return v;
}

// Keeps a missing name apart from an empty one, which the tests below treat as different results.
std::u16string text(const GString* s) { return s ? std::u16string(s->data(), s->length()) : u"<none>"; }

// Builds an unshared record with two points, 10 units apart in x. The first point can be chosen
// because the road class depends on where it lies.
GRoadElement make(uint32_t package, const char16_t* road = nullptr, const char16_t* route = nullptr,
                  uint32_t attributes = 3, PackedGeoCoordinate first = {0, 0}) {
  auto pts = line({first, {first.x + 10, first.y}});
  return GRoadElement({make_index_word(package, 1), 0x10000001}, pts, attributes, road, route, 0, 0, 0);
}

}  // namespace

// 2 km/h is 0.56 m/s and becomes 1, 1 km/h is 0.28 and becomes 0. The largest input, 255, gives
// 70.8 and so 71, which fits the byte.
TEST(GRoadElementTest, SpeedsAreKmhOverThreePointSixRoundedHalfUp) {
  struct Case {
    uint32_t kmh;
    uint8_t ms;
  } cases[] = {{0, 0}, {1, 0}, {2, 1}, {30, 8}, {50, 14}, {90, 25}, {130, 36}, {255, 71}};
  for (const Case& c : cases) {
    GRoadElement e;
    e.set_speed_limit_kmh(c.kmh);
    e.set_average_speed_kmh(c.kmh);
    EXPECT_EQ(e.speed_limit, c.ms) << c.kmh;
    EXPECT_EQ(e.average_speed, c.ms) << c.kmh;
  }
}

// A name of blanks only becomes empty but still exists, while null means no name. Tabs in a route
// name separate routes and become commas; blanks around a road name with other text are kept.
TEST(GRoadElementTest, NamesAreNormalisedWhenSet) {
  struct Case {
    const char16_t* road;
    const char16_t* route;
    std::u16string road_out, route_out;
  } cases[] = {
      {u"   ", u"A1\tE45", u"", u"A1,E45"},
      {u" Main St ", u" \t ", u" Main St ", u""},
      {u"", u"\t", u"", u""},
      {nullptr, nullptr, u"<none>", u"<none>"},
  };
  for (const Case& c : cases) {
    GRoadElement e = make(53, c.road, c.route);
    EXPECT_EQ(text(e.road_name()), c.road_out);
    EXPECT_EQ(text(e.route_name()), c.route_out);
    // The setters must give the same text as the constructor. The record is not shared, so they
    // may create names without being forced.
    GRoadElement f = make(53);
    ASSERT_EQ(f.set_road_name(c.road, false), kOk);
    ASSERT_EQ(f.set_route_name(c.route, false), kOk);
    EXPECT_EQ(text(f.road_name()), c.road_out);
    EXPECT_EQ(text(f.route_name()), c.route_out);
  }
}

TEST(GRoadElementTest, DisplayNameJoinsRouteAndRoad) {
  struct Case {
    const char16_t* road;
    const char16_t* route;
    std::u16string out;
  } cases[] = {
      {u"Main St", nullptr, u"Main St"},
      {u"Main St", u"", u"Main St"},
      {nullptr, u"B7", u"B7"},
      {u"", u"B7", u"B7"},
      {u"Main St", u"B7\tE1", u"B7,E1 / Main St"},
      {nullptr, nullptr, u""},
  };
  for (const Case& c : cases) {
    GRoadElement e = make(55, c.road, c.route);
    GString out(u"> ");
    // The name is appended to what the string already holds, and the result counts only the added
    // characters: 7 for "Main St", though the string then has 9.
    EXPECT_EQ(e.display_name(out), c.out.size());
    EXPECT_EQ(std::u16string(out.data(), out.length()), u"> " + c.out);
  }
}

TEST(GRoadElementTest, CopiesShareDataAndTheLastReleaseFreesIt) {
  GRoadElement a = make(54, u"Road");
  EXPECT_EQ(a.use_count(), 1);
  EXPECT_FALSE(a.is_shared());
  {
    GRoadElement b(a);
    // The second argument replaces the low two attribute bits of this copy. Attributes belong to
    // each record, so the original keeps its 3 while points and names are shared.
    GRoadElement c(a, 2);
    EXPECT_EQ(a.use_count(), 3);
    EXPECT_EQ(b.points(), a.points());
    EXPECT_EQ(c.attributes & 3, 2u);
    EXPECT_EQ(a.attributes & 3, 3u);
    // A shared record refuses to create or drop a name unless forced...
    EXPECT_EQ(b.set_route_name(u"R", false), 5u);
    EXPECT_EQ(b.set_road_name(nullptr, false), 5u);
    EXPECT_FALSE(a.has_route_name());
    // ...but a new text of an existing name changes it for every sharer.
    EXPECT_EQ(b.set_road_name(u"Other", false), kOk);
    EXPECT_EQ(text(a.road_name()), u"Other");
    // Self-assignment must neither free the data nor count it twice.
    b = b;
    EXPECT_EQ(a.use_count(), 3);
    // Assigning other data gives up the old share, so the count falls from 3 to 2; the end of the
    // block releases b and leaves 1.
    c = make(60);
    EXPECT_EQ(a.use_count(), 2);
  }
  EXPECT_EQ(a.use_count(), 1);
  // With a single user left, the changes refused above go through unforced.
  EXPECT_EQ(a.set_route_name(u"R", false), kOk);
  EXPECT_EQ(a.set_road_name(nullptr, false), kOk);
  EXPECT_FALSE(a.has_road_name());
}

TEST(GRoadElementTest, FullUseCountGivesTheCopyDataOfItsOwn) {
  GRoadElement a = make(54, u"Road", u"R1");
  // One less than the maximum, as the original itself counts as a user.
  std::vector<GRoadElement> copies(GRoadElement::kMaxUseCount - 1, a);
  ASSERT_EQ(a.use_count(), GRoadElement::kMaxUseCount);
  // No further share fits, so this copy gets points and names of its own, with a count starting at
  // 1. Sharing anyway would push the count past its limit.
  GRoadElement extra(a);
  EXPECT_EQ(a.use_count(), GRoadElement::kMaxUseCount);
  EXPECT_EQ(extra.use_count(), 1);
  EXPECT_NE(extra.points(), a.points());
  ASSERT_EQ(extra.point_count(), a.point_count());
  EXPECT_EQ((*extra.points())[1], (*a.points())[1]);
  EXPECT_TRUE(extra.same_road_name(a));
  EXPECT_TRUE(extra.same_route_name(a));
  copies.clear();
  // Back to 1 although extra is still alive, because it was not counted here.
  EXPECT_EQ(a.use_count(), 1);
}

TEST(GRoadElementTest, FillNamesSetsOnlyWhatIsMissing) {
  GRoadElement a = make(56, u"Kept");
  ASSERT_EQ(a.fill_names(GString(u"New"), nullptr, false), kOk);
  EXPECT_EQ(text(a.road_name()), u"Kept");
  EXPECT_FALSE(a.has_route_name());
  // A missing route name is recorded as a flag, which tells "known to have none" from "not filled
  // yet".
  EXPECT_EQ(a.attributes & kRoadNoRouteName, kRoadNoRouteName);
  GRoadElement b = make(56);
  const GString route(u"A\tB");
  ASSERT_EQ(b.fill_names(GString(u"   "), &route, false), kOk);
  // A blank name passes the same normalising as in the setters: it is stored as empty, not left
  // missing.
  EXPECT_EQ(text(b.road_name()), u"");
  EXPECT_EQ(text(b.route_name()), u"A,B");
  EXPECT_EQ(b.attributes & kRoadNoRouteName, 0u);
}

// Package 53 is base class unless it is a connector. The higher packages tested need the highway
// flag, no connector flag and a first point inside the USA bounds. Base class gives road class 0,
// otherwise it is the package less 53: 56 gives 3, or 0 when raised to base. The last three
// highway cases probe the bounds, one point inside, one too far in x and one in y.
TEST(GRoadElementTest, BaseRoadClassAndRoadClass) {
  const PackedGeoCoordinate usa{1000000000u, 1500000000u};
  const PackedGeoCoordinate europe{2200000000u, 1500000000u};
  struct Case {
    uint32_t package;
    uint32_t attributes;
    PackedGeoCoordinate first;
    bool base;
    uint32_t road_class;
  } cases[] = {
      {53, 3, europe, true, 0},
      {53, 3 | kRoadConnector, europe, false, 0},
      {54, 3, usa, false, 1},
      {54, 3 | kRoadUsaHighway, usa, true, 0},
      {54, 3 | kRoadUsaHighway, europe, false, 1},
      {54, 3 | kRoadUsaHighway | kRoadConnector, usa, false, 1},
      {56, 3 | kRoadUsaHighway, {659712942u, 1366288750u}, true, 0},
      {56, 3 | kRoadUsaHighway, {1350049000u, 1500000000u}, false, 3},
      {56, 3 | kRoadUsaHighway, {1000000000u, 1662912314u}, false, 3},
      {62, 3, europe, false, 9},
  };
  for (const Case& c : cases) {
    GRoadElement e = make(c.package, nullptr, nullptr, c.attributes, c.first);
    EXPECT_EQ(e.is_base_road_class(), c.base) << c.package << " " << c.attributes;
    EXPECT_EQ(e.get_road_class(), c.road_class) << c.package << " " << c.attributes;
  }
  // With no points there is no first point to place, so the highway flag must not make the record
  // base class.
  GRoadElement empty;
  empty.id = {make_index_word(55, 0), 1};
  empty.attributes = 3 | kRoadUsaHighway;
  EXPECT_FALSE(empty.is_base_road_class());
}

TEST(GRoadElementTest, SortAndFindById) {
  GVector<GRoadElement> v;
  const ElementId ids[] = {{make_index_word(55, 2), 20}, {make_index_word(53, 9), 20}, {make_index_word(60, 0), 10}};
  for (const ElementId& id : ids) {
    GVector<PackedGeoCoordinate> pts;
    ASSERT_EQ(v.push_back(GRoadElement(id, pts, 3, nullptr, nullptr, 0, 0, 0)), 0u);
  }
  // Ordered by qnr first and index word second: the id in 10 comes first despite its package 60,
  // then 53 before 55 within 20.
  sort_road_elements(v);
  EXPECT_EQ(v[0].id, ids[2]);
  EXPECT_EQ(v[1].id, ids[1]);
  EXPECT_EQ(v[2].id, ids[0]);
  // Moving records about while sorting must leave no extra users behind, or later name changes
  // would be refused as shared.
  for (const GRoadElement& e : v) EXPECT_EQ(e.use_count(), 1);
  EXPECT_EQ(find_road_element(v, ids[0]), 2);
  EXPECT_EQ(find_road_element(v, ids[2]), 0);
  // Both words must match: this index word exists, but only under qnr 20.
  EXPECT_EQ(find_road_element(v, {make_index_word(53, 9), 10}), -1);
}
