/*
 * Writes small city indexes for the areas DEU and BY into a temporary directory and checks what
 * the engine answers for typed city texts. One query and one engine object serve a whole fixture
 * test, so an area, a limit or a rewritten city text stays until it is set again. The fixture's
 * helper covers word search and located search and returns first names; the tests of appending and
 * prefix search call the engine themselves and free the records. The last two tests look beneath
 * the search, at the plan of the SQL statement and at the sorted offset lists.
 */
#include <gtest/gtest.h>
#include <sqlite3.h>

#include <filesystem>

#include "search/cityindex/CityIndexTestSupport.h"
#include "fixtures/CityIndexWriter.h"
#include "search/cityindex/AddrSearchAbs.h"
#include "search/cityindex/CityIndexDb.h"
#include "search/cityindex/SortedOffsets.h"
#include "search/cityindex/SqlAddrSearch.h"
#include "search/records/AddrQuery.h"

using namespace zcore;
using namespace zgeo_test;
using zgeo_fixtures::CityIndexSpec;
using zgeo_fixtures::CityIndexWriter;
using zgeo_fixtures::CityPlace;

namespace {

// The box reaches 10 units to each side of the point, so x = 1000 gives 990 to 1010. The
// arithmetic is unsigned and wraps at 0.
CityPlace place(const std::string& name, uint32_t x, uint32_t y, std::vector<std::string> keys = {}) {
  CityPlace p;
  p.names = {{0, name}};
  p.x = x, p.y = y, p.x0 = x - 10, p.y0 = y - 10, p.x1 = x + 10, p.y1 = y + 10;
  // Given keys replace the name as search text. A place that should also be found by its name has
  // to list it again, as Musterstadt does beside 12345.
  p.key_texts = keys.empty() ? std::vector<std::string>{name} : keys;
  return p;
}

// Areas DEU and BY: the places of the cases below.
class CityIndexSearch : public ::testing::Test {
 protected:
  void SetUp() override {
    CityIndexSpec deu;
    // Some places come in pairs that differ only where a LIKE wildcard would match: A_B with AXB,
    // and 100% with 1000. Sample B lies at 0, 0, the position that the located search leaves out.
    deu.places = {
        place("Bad Homburg v. d. H\xC3\xB6he", 1000, 1000, {"Bad Homburg v. d. Hoehe"}),
        place("Bad Kissingen", 2000, 1000),
        place("Homburg", 3000, 1000),
        place("Hoehenkirchen", 4000, 1000),
        place("Musterstadt", 5000, 1000, {"Musterstadt", "12345"}),
        place("Berlin", 6000, 1000),
        place("Bernau", 7000, 1000),
        place("Sample A", 100, 100), place("Sample B", 0, 0), place("Sample C", 300, 300),
        place("Sample D", 400, 400), place("Sample E", 500, 500),
        place("Under Score", 800, 800, {"A_B"}), place("Cross", 810, 800, {"AXB"}),
        place("Percent", 820, 800, {"100%"}), place("Thousand", 830, 800, {"1000"}),
    };
    CityIndexWriter::write(dir.path(), "DEU", deu);
    CityIndexSpec by;
    by.places = {place("Bayreuth", 9000, 9000), place("Bindlach", 9100, 9000)};
    CityIndexWriter::write(dir.path(), "BY", by);
    query.set_country(GString(u"DEU"));
  }

  // City and limit are set on each call because the query outlives it. In this search a limit of 0
  // means no limit.
  std::vector<std::string> search(const char16_t* city, uint32_t maximum = 0, bool located = false) {
    query.set_city(GString(city));
    query.set_max_results(maximum);
    GVector<PlaceRecord*> found;
    EXPECT_EQ(located ? abs.search_located(query, found) : abs.search(query, found), 0u);
    std::vector<std::string> names = first_names(found);
    for (PlaceRecord* r : found) delete r;
    return names;
  }

  // The cast is unchecked and relies on the engine being backed by SqlAddrSearch. It gives the
  // tests a view of the connection, which the results alone don't show.
  CityIndexDb& db() { return static_cast<SqlAddrSearch*>(abs.implementation())->database(); }

  // The directory must be declared before the engine, whose initializer reads its path. Both exist
  // before SetUp writes the files, so the database is looked for at the time of a search.
  TempDir dir;
  AddrSearchAbs abs{GString(dir.u16().c_str())};
  AddrQuery query;
};

using Names = std::vector<std::string>;

TEST_F(CityIndexSearch, WordSearchCases) {
  struct Case {
    const char16_t* city;
    uint32_t maximum;
    bool located;
    Names expected;
  };
  // Every word of the text has to match, so "Berlin Zzyzx" finds nothing. The limit counts the
  // records that are kept: with 2 and the located search, Sample B is dropped and Sample C takes
  // its place.
  const Case cases[] = {
      {u"BAD HOMBURG V D HOEHE", 0, false, {"Bad Homburg v. d. H\xC3\xB6he"}},
      {u"bad", 0, false, {"Bad Homburg v. d. H\xC3\xB6he", "Bad Kissingen"}},
      {u"Zzyzx", 0, false, {}},
      {u"Berlin Zzyzx", 0, false, {}},
      {u"Sample", 0, false, {"Sample A", "Sample B", "Sample C", "Sample D", "Sample E"}},
      {u"Sample", 0, true, {"Sample A", "Sample C", "Sample D", "Sample E"}},
      {u"Sample", 2, false, {"Sample A", "Sample B"}},
      {u"Sample", 2, true, {"Sample A", "Sample C"}},
      {u"A_B", 0, false, {"Under Score"}},
      {u"100%", 0, false, {"Percent"}},
      {u"1000", 0, false, {"Thousand"}},
      {u"O'Brien", 0, false, {}},
      {u"x'); DROP TABLE CITY_INDEX; --", 0, false, {}},
  };
  for (const Case& c : cases) EXPECT_EQ(search(c.city, c.maximum, c.located), c.expected) << u8(c.city);
  EXPECT_EQ(search(u"Berlin"), (Names{"Berlin"}));  // the table is still there
}

TEST_F(CityIndexSearch, PostalCodeIsSqueezedAndTheQueryKeepsIt) {
  EXPECT_EQ(search(u"12 345"), (Names{"Musterstadt"}));
  // The search writes the squeezed postal code back into the query, so the caller sees 12345
  // afterwards.
  EXPECT_EQ(u8(query.get_city().c_str()), "12345");
  query.set_country(GString(u"GBR"));  // no postal-code shape of five digits there: two words
  EXPECT_EQ(search(u"12 345"), Names{});
  // No files were written for GBR, so the empty result would come either way; it is the unchanged
  // text that shows the space was kept.
  EXPECT_EQ(u8(query.get_city().c_str()), "12 345");
}

TEST_F(CityIndexSearch, ResultsAppendAfterTheCallersRecords) {
  GVector<PlaceRecord*> found;
  found.push_back(new PlaceRecord);
  query.set_city(GString(u"Zzyzx"));
  EXPECT_EQ(abs.search(query, found), 0u);
  EXPECT_EQ(found.size(), 1u);
  query.set_city(GString(u"Bernau"));
  EXPECT_EQ(abs.search(query, found), 0u);
  EXPECT_EQ(first_names(found), (Names{"<none>", "Bernau"}));
  for (PlaceRecord* r : found) delete r;
}

TEST_F(CityIndexSearch, PrefixSearch) {
  struct Case {
    const char16_t* city;
    uint32_t maximum;
    Names expected;
    uint32_t count;
  };
  // Here a limit of 0 gives no records, unlike in the word search. The count may exceed the
  // records returned: "sample" with a limit of 3 gives three names and a count of 5.
  const Case cases[] = {
      {u"ber", 10, {"Berlin", "Bernau"}, 2},
      {u"berlinx", 10, {}, 0},
      {u"ber", 0, {}, 0},
      {u"ber", 1, {"Berlin"}, 2},  // the unexamined offset counts as a match
      {u" sample ", 10, {}, 0},     // the untrimmed text is compared
      {u"sample", 3, {"Sample A", "Sample B", "Sample C"}, 5},
  };
  for (const Case& c : cases) {
    query.set_city(GString(c.city));
    query.set_max_results(c.maximum);
    GVector<PlaceRecord*> found;
    // The start value 99 is no expected count, so a search that left the count unset would be
    // noticed.
    uint32_t count = 99;
    EXPECT_EQ(abs.search_prefix(query, &count, found), 0u);
    EXPECT_EQ(first_names(found), c.expected) << u8(c.city);
    EXPECT_EQ(count, c.count) << u8(c.city);
    EXPECT_EQ(query.get_max_results(), c.maximum);
    for (PlaceRecord* r : found) delete r;
  }
}

TEST_F(CityIndexSearch, OneConnectionWhileTheAreaStays) {
  EXPECT_EQ(search(u"Berlin"), (Names{"Berlin"}));
  EXPECT_EQ(search(u"Bernau"), (Names{"Bernau"}));
  EXPECT_EQ(db().open_count(), 1u);
  // The new area key leads to another database file, which costs one more opening; further
  // searches in that area reuse it.
  query.set_area(GString(u"BY"));
  EXPECT_EQ(search(u"Bindlach"), (Names{"Bindlach"}));
  EXPECT_EQ(db().open_count(), 2u);
  EXPECT_EQ(u8(db().path().c_str()), dir.path("CityBY.db"));
  EXPECT_EQ(search(u"Bayreuth"), (Names{"Bayreuth"}));
  EXPECT_EQ(db().open_count(), 2u);
}

TEST_F(CityIndexSearch, MissingAndGarbageDatabasesFindNothing) {
  query.set_area(GString(u"FRA"));
  EXPECT_EQ(search(u"Berlin"), Names{});
  // A failed search must not leave an empty database behind, which SQLite would create if it were
  // opened without the read-only flag.
  EXPECT_FALSE(std::filesystem::exists(dir.path("CityFRA.db")));
  EXPECT_FALSE(db().is_open());
  std::vector<uint8_t> garbage(5000);
  // A fixed pattern, so each run sees the same bytes. It begins 7, 138, 13 and thus lacks the
  // header text of an SQLite file.
  for (size_t i = 0; i < garbage.size(); ++i) garbage[i] = static_cast<uint8_t>(i * 131 + 7);
  dir.write("CityFRA.db", garbage);
  EXPECT_EQ(search(u"Berlin"), Names{});
  query.set_area(GString(u""));
  // The same engine object answers again after the failed openings.
  EXPECT_EQ(search(u"Berlin"), (Names{"Berlin"}));
}

TEST_F(CityIndexSearch, LongCityTextEnds) {
  std::u16string text(100000, u'b');
  // A blank at every eighth position makes 12500 words of seven letters each.
  for (size_t i = 7; i < text.size(); i += 8) text[i] = u' ';
  EXPECT_EQ(search(text.c_str()), Names{});
}

// The plan of the fixed statement with a bound word of letters and of digits.
TEST_F(CityIndexSearch, FixedStatementSearchesTheKeyIndex) {
  sqlite3* raw = nullptr;
  ASSERT_EQ(sqlite3_open_v2(dir.path("CityDEU.db").c_str(), &raw, SQLITE_OPEN_READONLY, nullptr), SQLITE_OK);
  const std::string plan_sql = std::string("EXPLAIN QUERY PLAN ") + CityIndexDb::kSelectRefs;
  for (const char16_t* word : {u"BER", u"123", u"A_B"}) {
    sqlite3_stmt* st = nullptr;
    ASSERT_EQ(sqlite3_prepare_v2(raw, plan_sql.c_str(), -1, &st, nullptr), SQLITE_OK);
    // The v2 form of prepare lets SQLite plan again once the text is bound; a LIKE against a
    // parameter needs this before it can use an index.
    const auto pattern = CityIndexDb::like_pattern(word);
    sqlite3_bind_text(st, 1, pattern.get(), -1, SQLITE_TRANSIENT);
    std::string plan;
    while (sqlite3_step(st) == SQLITE_ROW) plan += reinterpret_cast<const char*>(sqlite3_column_text(st, 3)) + std::string(";");
    sqlite3_finalize(st);
    // Both bounds must appear in the plan: they show a range search in the key index instead of a
    // walk through all keys.
    EXPECT_NE(plan.find("INDEX CITY_INDEX_KEY (KEY>? AND KEY<?)"), std::string::npos) << u8(word) << ": " << plan;
  }
  sqlite3_close(raw);
  // Underscore, percent sign and backslash each get a backslash in front. Only the last percent
  // sign stays bare, and it makes the pattern match by prefix.
  EXPECT_EQ(std::string(CityIndexDb::like_pattern(u"A_B%\\x").get()), "A\\_B\\%\\\\x%");
}

TEST(SortedOffsets, IntersectAndInsert) {
  GVector<uint32_t> set;
  // 5 and 9 come twice and are kept once. 0 and 0xFFFFFFFF must land at the two ends, which a
  // signed comparison would get wrong.
  for (uint32_t v : {5u, 1u, 9u, 5u, 3u, 9u, 0xFFFFFFFFu, 0u}) insert_sorted_unique(set, v);
  EXPECT_EQ(std::vector<uint32_t>(set.begin(), set.end()), (std::vector<uint32_t>{0, 1, 3, 5, 9, 0xFFFFFFFF}));
  GVector<uint32_t> other;
  for (uint32_t v : {1u, 2u, 9u, 10u}) other.push_back(v);
  // The first list is narrowed in place, and both have to be sorted: of 0, 1, 3, 5, 9 and
  // 0xFFFFFFFF only 1 and 9 are also in the other.
  intersect_sorted(set, other);
  EXPECT_EQ(std::vector<uint32_t>(set.begin(), set.end()), (std::vector<uint32_t>{1, 9}));
  intersect_sorted(set, GVector<uint32_t>());
  EXPECT_TRUE(set.empty());
}

}  // namespace
