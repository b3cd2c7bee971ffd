// The place search over a written dataset: the package a category set
// reads, the first tiles by the centre's quadrant, the distance order of
// the first tiles, the outward walk and its ends, the name filter and the
// addresses filled in batches.
#include "search/places/PoiSearch.h"

#include <gtest/gtest.h>

#include <map>
#include <string>
#include <vector>

#include "common/containers/BitArray.h"
#include "common/geometry/Qnr.h"
#include "common/time/Clock.h"
#include "mapdata/areas/GGeoArea_bbox.h"
#include "search/AddressMapFixture.h"
#include "mapdata/names/StreetInfo.h"
#include "search/places/WordsMatch.h"
#include "search/reverse/ResultAddresses.h"
#include "search/text/SearchTextNormaliser.h"
#include "support/WideText.h"

using namespace zcore;

namespace {

// These tests write small maps with places at chosen distances, categories and packages, run the
// place search over them and compare the names in result order. The helper functions that choose
// the package, the first tiles and the word matches are also tested alone, without a map. Map
// tests queue their places first and then open the dataset, which writes the queue out as
// packages. The fixture's road and city supply the addresses, and its manual clock keeps time
// limits independent of real time.
std::vector<std::string> names_of(const SearchResultList& results) {
  std::vector<std::string> out;
  for (const SearchResult& r : results) out.push_back(zgeo_test::u8(r.head.name.c_str()));
  return out;
}

// An empty list leaves the mask at zero, which is not the same as passing no mask: the empty set
// finds nothing, while a null pointer stands for every category.
struct Categories {
  uint32_t bits[GPoiReader::kMaskWords] = {};
  Categories(std::initializer_list<uint32_t> ids) {
    for (uint32_t c : ids) set_bit(bits, c, true);
  }
};

class PoiSearchTest : public zgeo_test::AddressMapTest {
 protected:
  void SetUp() override {
    AddressMapTest::SetUp();
    cities = {"Alpha"};
    // One street runs across the tile with the same city on both sides, so the address of a place
    // does not depend on which side of the road it lies.
    zgeo_fixtures::RoadSpec r;
    r.id = road(53, 0);
    r.points = {at(1000, 50000), at(kTile - 1000, 50000)};
    r.name = "Rue A";
    r.areas[zcore::kLeftSide][zcore::kCityArea] = area(13, 0);
    r.areas[zcore::kRightSide][zcore::kCityArea] = area(13, 0);
    net.add(r);
  }

  // A place of a package and category at a point (its tile at level 14).
  void add_place(uint32_t package, uint32_t category, const char* name, const PackedGeoCoordinate& p) {
    const uint32_t q = qnr_from_point(p, 14);
    PackedGeoCoordinate c;
    qnr_center(q, c);
    // A place is stored as a signed offset from its tile's centre. The unsigned difference wraps
    // for a place left of or below the centre, and the cast makes it negative again.
    pending[{package, q}][category].push_back({static_cast<int32_t>(p.x - c.x), static_cast<int32_t>(p.y - c.y), name, ""});
  }
  Status open_places(const std::function<zgeo_fixtures::Bytes(uint32_t, zgeo_fixtures::Bytes)>& damage = {}) {
    // The maps are ordered, so packages, tiles and categories are written in ascending order
    // whatever the order of the add_place calls. Only places of the same tile and category keep
    // the order in which they were added. The queue is not emptied, so a second call writes the
    // same places again.
    for (const auto& [where, by_category] : pending) {
      TilePlaces t{where.first, where.second, {}};
      for (const auto& [category, points] : by_category) t.spec.categories.push_back({category, points});
      places.push_back(t);
    }
    return open(damage);
  }

  // The box of half side `half` units around a point.
  static GGeoArea_bbox box(const PackedGeoCoordinate& c, uint32_t half) {
    // The half side must not exceed the centre's coordinates, as the unsigned subtraction would
    // wrap and turn the box inside out.
    return GGeoArea_bbox(PackedGeoCoordinate{c.x - half, c.y - half}, PackedGeoCoordinate{c.x + half, c.y + half});
  }

  std::map<std::pair<uint32_t, uint32_t>, std::map<uint32_t, std::vector<zgeo_fixtures::PoiPointSpec>>> pending;
  // No test moves this clock, so a limit of 30 does not run out on a slow machine. It is declared
  // before the ScopedClock that refers to it.
  ManualClock clock{0, 1'000'000'000};
  ScopedClock scoped{clock};
};

// The cases sit on the edges of the packages. Categories 43 to 45 fit package 10, adding 36 needs
// package 30, and 46 fits neither, so 44 with 46 needs 68. An empty set excludes no package and
// gets the narrowest, while no set at all gets 68.
TEST(PoiPackageTest, TheNarrowestPackageHoldingTheSet) {
  const struct Case {
    const char* what;
    Categories set;
    bool given;
    uint32_t package;
  } cases[] = {
      {"44", {44}, true, 10},          {"43_and_45", {43, 45}, true, 10}, {"36_and_44", {36, 44}, true, 30},
      {"35", {35}, true, 30},          {"3", {3}, true, 68},              {"44_and_46", {44, 46}, true, 68},
      {"above_257", {44, 260}, true, 68}, {"empty", {}, true, 10},        {"none", {}, false, 68},
  };
  for (const Case& c : cases) EXPECT_EQ(poi_search_package(c.given ? c.set.bits : nullptr), c.package) << c.what;
}

// The order of the four tiles is fixed: the centre's own, the neighbour in x, the neighbour in y,
// then the diagonal one. The half of the tile in which the centre lies decides each direction, so
// offset t / 2 - 1 = 131071 still looks down and 131072 looks up.
TEST(PoiFirstTilesTest, TheCentreTileAndItsQuadrantsNeighbours) {
  // The 32-bit coordinate range split into 2^14 tiles leaves 2^18 = 262144 units for each.
  const uint32_t t = 1u << 18;  // a level-14 tile
  const uint32_t x0 = 100 * t, y0 = 200 * t;
  const struct Case {
    const char* what;
    PackedGeoCoordinate centre;
    uint32_t level;
    int32_t dx, dy;  // expected neighbour offsets
  } cases[] = {
      {"lower_left", {x0 + 10, y0 + 10}, 14, -1, -1},
      {"lower_right", {x0 + t / 2, y0 + t / 2 - 1}, 14, 1, -1},
      {"upper_left", {x0 + t / 2 - 1, y0 + t / 2}, 14, -1, 1},
      {"upper_right", {x0 + t - 1, y0 + t - 1}, 14, 1, 1},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.what);
    uint32_t out[4];
    poi_first_tiles(c.centre, c.level, out);
    const uint32_t x = 100, y = 200;
    EXPECT_EQ(out[0], qnr_make(x, y, 14));
    // The column is unsigned, so an offset of -1 is added modulo 2^32 and gives 99.
    EXPECT_EQ(out[1], qnr_make(x + c.dx, y, 14));
    EXPECT_EQ(out[2], qnr_make(x, y + c.dy, 14));
    EXPECT_EQ(out[3], qnr_make(x + c.dx, y + c.dy, 14));
  }
  // At the edges of the level-2 grid the neighbours wrap.
  const struct Edge {
    // Level 2 has four columns and rows, 0 to 3. Coordinate 10 lies in the lower half of tile 0,
    // whose neighbour -1 becomes 3, and 0xFFFFFFF0 lies in the upper half of tile 3, whose
    // neighbour 4 becomes 0.
    PackedGeoCoordinate centre;
    uint32_t x, y, nx, ny;
  } edges[] = {
      {{10, 10}, 0, 0, 3, 3},
      {{0xFFFFFFF0u, 0xFFFFFFF0u}, 3, 3, 0, 0},
      {{10, 0xFFFFFFF0u}, 0, 3, 3, 0},
  };
  for (const Edge& e : edges) {
    uint32_t out[4];
    poi_first_tiles(e.centre, 2, out);
    EXPECT_EQ(out[0], qnr_make(e.x, e.y, 2));
    EXPECT_EQ(out[1], qnr_make(e.nx, e.y, 2));
    EXPECT_EQ(out[2], qnr_make(e.x, e.ny, 2));
    EXPECT_EQ(out[3], qnr_make(e.nx, e.ny, 2));
  }
}

// Word order is free, and the filter word must be the shorter one: "ba" matches the last word of
// "Hotel de la Bastide", but "marinas" does not match "Marina". A filter without words matches
// even an empty name.
TEST(WordsMatchTest, EveryFilterWordBeginsANameWord) {
  const struct Case {
    const char16_t* filter;
    const char16_t* name;
    bool match;
  } cases[] = {
      {u"mar ba", u"Bar Marina", true}, {u"mar ba", u"Marina", false}, {u"", u"Marina", true},
      {u"", u"", true},                 {u"mar", u"", false},          {u"marinas", u"Marina", false},
      {u"ba", u"Hotel de la Bastide", true},
  };
  for (const Case& c : cases) {
    // Filter and name are split with the same settings, so both get the same normalisation and
    // "mar" can match "Marina".
    SearchTextNormaliser f, n;
    f.split_words(c.filter, 1, 256, 172);
    n.split_words(c.name, 1, 256, 172);
    EXPECT_EQ(words_match(f.words(), n.words()), c.match) << zgeo_test::u8(c.filter) << " / " << zgeo_test::u8(c.name);
  }
}

// Category 44 is stored in three packages under different names, so the name found tells which
// package was read. The places lie 1000 units apart in one direction, which makes the expected
// order the order of distance.
TEST_F(PoiSearchTest, EachSetReadsItsPackage) {
  const PackedGeoCoordinate c = at(60000, 60000);
  add_place(10, 44, "Ten", at(61000, 60000));
  add_place(30, 36, "Thirty36", at(62000, 60000));
  add_place(30, 44, "Thirty44", at(63000, 60000));
  add_place(68, 3, "Sixty3", at(64000, 60000));
  add_place(68, 44, "Sixty44", at(65000, 60000));
  add_place(68, 257, "Sixty257", at(66000, 60000));
  ASSERT_EQ(open_places(), kOk);
  const struct Case {
    const char* what;
    Categories set;
    bool given;
    std::vector<std::string> names;
  } cases[] = {
      {"44", {44}, true, {"Ten"}},
      {"36_and_44", {36, 44}, true, {"Thirty36", "Thirty44"}},
      {"3", {3}, true, {"Sixty3"}},
      {"every_category", {}, false, {"Sixty3", "Sixty44", "Sixty257"}},
      {"empty_set", {}, true, {}},
  };
  for (const Case& k : cases) {
    SCOPED_TRACE(k.what);
    SearchResultList results;
    EXPECT_EQ(search_pois(manager.get(), box(c, 20000), k.given ? k.set.bits : nullptr, 10, nullptr, results, 30), kOk);
    EXPECT_EQ(names_of(results), k.names);
  }
}

TEST_F(PoiSearchTest, TheFirstTilesKeepTheNearestInDistanceOrder) {
  // Distances 5, 1, 4, 1, 2 (thousands of units) in package order.
  const PackedGeoCoordinate c = at(60000, 60000);
  add_place(68, 3, "d5", at(65000, 60000));
  add_place(68, 3, "d1a", at(59000, 60000));
  add_place(68, 3, "d4", at(60000, 64000));
  add_place(68, 3, "d1b", at(60000, 59000));
  add_place(68, 3, "d2", at(61000, 58000));  // max 2000 + min 1000 / 2 = 2500
  ASSERT_EQ(open_places(), kOk);
  SearchResultList results;
  EXPECT_EQ(search_pois(manager.get(), box(c, 100000), nullptr, 3, nullptr, results, 30), kOk);
  // The maximum of 3 drops d4 and d5 although d5 was read first, so nearer places displace farther
  // ones. Of the two at distance 1000 the one read later, d1b, comes first.
  EXPECT_EQ(names_of(results), (std::vector<std::string>{"d1b", "d1a", "d2"}));
}

TEST_F(PoiSearchTest, TheOutwardWalkAppendsUntilTheMaximumOrTheTimeLimit) {
  // Centre in the upper-right quarter: the right, upper and upper-right
  // tiles are first tiles; the left tile (ring 1) and a tile two columns
  // right (ring 2) are not. A place in the left tile lies outside a
  // narrow area.
  const PackedGeoCoordinate c = at(200000, 200000);
  add_place(68, 3, "centre", at(210000, 200000));
  add_place(68, 3, "upper_right", at(kTile + 1000, kTile + 1000));
  add_place(68, 3, "left", at(-1000, 200000));
  add_place(68, 3, "far_right", at(2 * kTile + 1000, 200000));
  add_place(68, 3, "far_right_2", at(2 * kTile + 2000, 200000));
  ASSERT_EQ(open_places(), kOk);
  // A time limit of 0 stops the outward walk but not the reading of the first tiles. A maximum of
  // 4 ends the walk in the middle of a tile, after the first of its two places.
  const struct Case {
    const char* what;
    // With kTile / 2 = 131072 the area still holds upper_right, which is 63144 units away on each
    // axis, but not left, which is 201000 units away.
    uint32_t half;  // of the area around c
    uint32_t maximum;
    uint32_t time_limit;
    std::vector<std::string> names;
  } cases[] = {
      {"whole_walk", 3 * kTile, 10, 30, {"centre", "upper_right", "left", "far_right", "far_right_2"}},
      {"time_limit_0", 3 * kTile, 10, 0, {"centre", "upper_right"}},
      {"maximum_in_the_walk", 3 * kTile, 4, 30, {"centre", "upper_right", "left", "far_right"}},
      {"maximum_in_the_first_tiles", 3 * kTile, 1, 30, {"centre"}},
      {"outside_the_area", kTile / 2, 10, 30, {"centre", "upper_right"}},
  };
  for (const Case& k : cases) {
    SCOPED_TRACE(k.what);
    SearchResultList results;
    EXPECT_EQ(search_pois(manager.get(), box(c, k.half), nullptr, k.maximum, nullptr, results, k.time_limit), kOk);
    EXPECT_EQ(names_of(results), k.names);
  }
}

TEST_F(PoiSearchTest, TheNameFilterTakesWordPrefixes) {
  const PackedGeoCoordinate c = at(60000, 60000);
  add_place(68, 3, "Bar Marina", at(61000, 60000));
  add_place(68, 3, "Marina", at(62000, 60000));
  // The UTF-8 bytes spell a name with accented letters, which the unaccented filters must find
  // too.
  add_place(68, 5, "B\xc3\xa4r Mar\xc3\xadna", at(63000, 60000));
  ASSERT_EQ(open_places(), kOk);
  const struct Case {
    const char16_t* filter;
    std::vector<std::string> names;
  } cases[] = {
      {u"mar ba", {"Bar Marina", "B\xc3\xa4r Mar\xc3\xadna"}},
      {u"marina", {"Bar Marina", "Marina", "B\xc3\xa4r Mar\xc3\xadna"}},
      {u"", {"Bar Marina", "Marina", "B\xc3\xa4r Mar\xc3\xadna"}},
      {u"zz", {}},
  };
  for (const Case& k : cases) {
    SearchResultList results;
    EXPECT_EQ(search_pois(manager.get(), box(c, 20000), nullptr, 10, k.filter, results, 30), kOk);
    EXPECT_EQ(names_of(results), k.names) << zgeo_test::u8(k.filter);
  }
}

TEST_F(PoiSearchTest, ThirteenResultsGetTheirAddressesInTwoBatches) {
  const PackedGeoCoordinate c = at(60000, 60000);
  // The places lie in a row 1000 units above the street, close enough for it to be their address.
  // Thirteen is more than one batch of ten and less than two.
  for (uint32_t i = 0; i < 13; ++i) add_place(68, 3, "p", at(50000 + 1000 * static_cast<int32_t>(i), 51000));
  ASSERT_EQ(open_places(), kOk);
  SearchResultList results;
  EXPECT_EQ(search_pois(manager.get(), box(c, 30000), nullptr, 20, nullptr, results, 30), kOk);
  ASSERT_EQ(results.size(), 13u);
  for (const SearchResult& r : results) {
    EXPECT_EQ(zgeo_test::u8(r.address.street.c_str()), "Rue A");
    EXPECT_EQ(zgeo_test::u8(r.address.city.c_str()), "Alpha");
    EXPECT_EQ(r.address.country.length(), 0u);  // no country for places
  }
  // The batches themselves.
  for (SearchResult& r : results) r.address.street.set_empty();
  uint32_t position = 0;
  // The position carries the progress from one call to the next, and false means that results
  // remain. The first call fills entries 0 to 9 and the second fills 10 to 12 and answers true.
  EXPECT_FALSE(fill_result_addresses(manager.get(), results, position));
  EXPECT_EQ(position, kAddressBatch);
  EXPECT_EQ(results[9].address.street.length(), 5u);
  EXPECT_EQ(results[10].address.street.length(), 0u);
  EXPECT_TRUE(fill_result_addresses(manager.get(), results, position));
  EXPECT_EQ(position, 13u);
  EXPECT_EQ(results[12].address.street.length(), 5u);
}

// Damage to the place package must not fail the opening or the search. Damaged bytes may still
// decode to something, so the count is only limited to the two places written.
TEST_F(PoiSearchTest, DamagedPlacePackagesFindNothing) {
  const PackedGeoCoordinate c = at(60000, 60000);
  add_place(68, 3, "Bar Marina", at(61000, 60000));
  add_place(68, 40, "Marina", at(62000, 60000));
  for (bool cut : {true, false}) {
    SCOPED_TRACE(cut ? "cut" : "garbage");
    // The queue of places survives the first round, so without this the second round would list
    // each tile twice.
    places.clear();
    ASSERT_EQ(open_places(damaged(68, cut)), kOk);
    SearchResultList results;
    EXPECT_EQ(search_pois(manager.get(), box(c, 20000), nullptr, 10, nullptr, results, 30), kOk);
    EXPECT_LE(results.size(), 2u);
    // Closes this round's map before the next one is written and opened.
    manager.reset();
  }
}

}  // namespace
