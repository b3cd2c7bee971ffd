// The hybrid address search over a written map with a written city index:
// which source is asked with which text in each case, the status out
// parameter, the city answers' texts, failures of each source and the
// ownership of the texts handed out.
#include "search/hybrid/HybridAddrSearch.h"

#include <gtest/gtest.h>

#include <memory>

#include "search/SearchStatus.h"
#include "search/hybrid/HybridSearchFixture.h"
#include "search/tiles/TileAddrSearch.h"

using namespace zcore;
using namespace zgeo_test;

namespace {

// Sets up one road and city indexes for MCO and GBR, and searches through a RecordingHybrid, whose
// asked list notes each request to a source and whose fail fields make a source fail.
class HybridAddrSearchTest : public AddressMapTest {
 protected:
  void SetUp() override {
    AddressMapTest::SetUp();
    cities = {"Alpha"};
    zgeo_fixtures::RoadSpec r;
    r.id = road(53, 0);
    r.points = {at(20000, 100000), at(220000, 100000)};
    r.name = "Rue A";
    net.add(r);
    zgeo_fixtures::CityIndexSpec mco;
    // The places cover the cases apart: Alpha has a region, Beta has none, Gamma at 0,0 counts as
    // unlocated, and 98000 is a postal code kept as a place.
    mco.places = {city_place("Alpha", "Provence", at(120000, 100000), "Alpha"),
                  city_place("Beta", "", at(60000, 100000), "Beta"),
                  city_place("Gamma", "", {0, 0}, "Gamma"),
                  city_place("98000", "", at(120000, 100000), "98000")};
    write_city_index(files, "MCO", mco);
    zgeo_fixtures::CityIndexSpec gbr;
    // The key has no blank while the name keeps it, so the sector of SW1A 1AA is looked up as
    // SW1A1 but shown as SW1A 1.
    gbr.places = {city_place("SW1A 1", "", at(120000, 100000), "SW1A1")};
    write_city_index(files, "GBR", gbr);
    // Opened only after the road and both index files are in place.
    ASSERT_EQ(open(), kOk);
    hybrid = std::make_unique<RecordingHybrid>(*manager);
  }
  void TearDown() override {
    // The search was built on the manager, so it goes before the base class tears the map down.
    hybrid.reset();
    AddressMapTest::TearDown();
  }

  std::unique_ptr<RecordingHybrid> hybrid;
};

TEST_F(HybridAddrSearchTest, EachCaseAsksItsSourcesWithItsTexts) {
  // A value that none of the cases expects as a real status, so a status left alone can be told
  // from one that was set.
  const uint32_t kUntouched = 77;
  // An empty street asks for cities, a filled one for a street inside the city's areas. A city
  // that is not found reports 2 through status while the search itself answers 0; a missing city
  // or country makes 2 the answer and leaves status alone.
  const struct Case {
    const char* what;
    const char16_t* country;
    const char16_t* city;
    const char16_t* street;
    uint32_t number;
    bool with_status;
    std::vector<std::string> asked;
    uint32_t answer;
    uint32_t status;  // kUntouched: left as it was
    bool list;        // results points at a list
    std::vector<std::string> cities;
  } cases[] = {
      {"uk_postcode_asks_the_sector_then_the_whole_text", u"GBR", u"SW1A 1AA", u"", 0, true,
       {"index SW1A1", "names SW1A 1AA in 1 areas"}, 0, kUntouched, true, {}},
      {"lower_case_gbr_takes_no_postcode_path", u"gbr", u"SW1A 1AA", u"", 0, true,
       {"located SW1A 1AA"}, 0, 2, true, {}},
      {"a_postcode_start_is_a_city_text", u"GBR", u"SW1A", u"", 0, true, {"located SW1A"}, 0, kUntouched, true,
       {"SW1A 1"}},
      {"located_places_with_their_regions", u"MCO", u"Alpha", u"", 0, true, {"located Alpha"}, 0, kUntouched, true,
       {"Alpha (Provence)"}},
      {"an_unlocated_place_is_dropped", u"MCO", u"Gamma", u"", 0, true, {"located Gamma"}, 0, 2, true, {}},
      {"a_country_without_index_files_has_no_places", u"FRA", u"Alpha", u"", 0, true, {"located Alpha"}, 0, 2, true,
       {}},
      // The map has no street index, so the tile search answers 1.
      {"a_street_inside_the_places", u"MCO", u"Alpha", u"Rue A", 12, true,
       {"index Alpha", "tiles Rue A #12 postal 0 in 1 areas"}, TileAddrSearch::kUnsupported, kUntouched, false, {}},
      {"a_street_inside_a_postal_code", u"MCO", u"98000", u"Rue A", 0, true,
       {"index 98000", "tiles Rue A #0 postal 1 in 1 areas"}, TileAddrSearch::kUnsupported, kUntouched, false, {}},
      {"unknown_city_with_status_skips_the_street", u"MCO", u"Nowhere", u"Rue A", 0, true, {"index Nowhere"}, 0, 2,
       false, {}},
      {"unknown_city_without_status_finds_nothing", u"MCO", u"Nowhere", u"Rue A", 0, false, {"index Nowhere"}, 0,
       kUntouched, false, {}},
      {"no_city_searches_nothing", u"MCO", u"", u"Rue A", 0, true, {}, 2, kUntouched, true, {}},
      {"no_country_searches_nothing", u"", u"Alpha", u"", 0, true, {}, 2, kUntouched, true, {}},
  };
  // Its address is handed in as the old result, which shows whether the search wrote to the
  // pointer.
  AddrResultList sentinel;
  for (const Case& c : cases) {
    SCOPED_TRACE(c.what);
    // The list grows with each search, so it has to be emptied to hold this case's requests alone.
    hybrid->asked.clear();
    AddrQuery q = query(c.country, c.city, c.street, c.number);
    AddrResultList* out = &sentinel;
    uint32_t status = kUntouched;
    // The status pointer is optional; without it an unknown city is simply an answer of 0 with no
    // list.
    EXPECT_EQ(hybrid->search(q, out, c.with_status ? &status : nullptr), c.answer);
    EXPECT_EQ(hybrid->asked, c.asked);
    EXPECT_EQ(status, c.status);
    if (c.answer == kSearchNoCity) {
      EXPECT_EQ(out, &sentinel);  // untouched
      continue;
    }
    // An empty list and a null one differ: a city search that finds nothing still gives a list,
    // while the street cases here give null.
    ASSERT_EQ(out != nullptr, c.list);
    if (out && !c.street[0]) {
      EXPECT_EQ(city_texts(*out), c.cities);
    }
  }
}

TEST_F(HybridAddrSearchTest, CityAnswersCarryNameRegionPositionAndScore) {
  AddrQuery q = query(u"MCO", u"Beta");
  AddrResultList* out = nullptr;
  ASSERT_EQ(hybrid->search(q, out, nullptr), 0u);
  ASSERT_NE(out, nullptr);
  ASSERT_EQ(out->size(), 1u);
  const AddrResult& a = (*out)[0];
  // Beta has no region, so its text carries no brackets, unlike Alpha (Provence).
  EXPECT_EQ(u8(a.city), "Beta");
  EXPECT_EQ(a.x, at(60000, 100000).x);
  EXPECT_EQ(a.y, at(60000, 100000).y);
  // -1 marks an answer without a house number, while the texts a city lacks are null.
  EXPECT_EQ(a.house_number, -1);
  EXPECT_EQ(a.score, 1u);
  EXPECT_EQ(a.street, nullptr);
  EXPECT_EQ(a.postal_code, nullptr);
  EXPECT_EQ(a.district, nullptr);
}

TEST_F(HybridAddrSearchTest, AFailedSourceIsAnsweredAndLeavesTheListNull) {
  const struct Case {
    const char* what;
    const char16_t* country;
    const char16_t* city;
    const char16_t* street;
    // A pointer to member picks the field to set, so one loop can fail each source in turn.
    uint32_t RecordingHybrid::*fail;
  } cases[] = {
      {"city_index", u"MCO", u"Alpha", u"", &RecordingHybrid::fail_index},
      {"city_index_before_a_street", u"MCO", u"Alpha", u"Rue A", &RecordingHybrid::fail_index},
      {"street_names", u"GBR", u"SW1A 1AA", u"", &RecordingHybrid::fail_names},
      {"tiles", u"MCO", u"Alpha", u"Rue A", &RecordingHybrid::fail_tiles},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.what);
    // Clears the failure of the previous case, which would otherwise break the Beta search below.
    hybrid->fail_index = hybrid->fail_names = hybrid->fail_tiles = 0;
    // A successful search first, so a stale list would show.
    AddrQuery beta = query(u"MCO", u"Beta");
    AddrResultList* out = nullptr;
    ASSERT_EQ(hybrid->search(beta, out, nullptr), 0u);
    ASSERT_NE(out, nullptr);
    (*hybrid).*c.fail = kOutOfMemory;
    AddrQuery q = query(c.country, c.city, c.street);
    uint32_t status = 0;
    // The source's own error code is passed on unchanged, both for a city search and for one that
    // fails before its street is reached.
    EXPECT_EQ(hybrid->search(q, out, &status), kOutOfMemory);
    // Null rather than the Beta list, so the caller cannot take the earlier answer for this one.
    EXPECT_EQ(out, nullptr);
  }
}

TEST_F(HybridAddrSearchTest, RecordsMovedOutBeforeResetAreNotFreedAgain) {
  AddrResultList kept;
  {
    // Lives in an inner block so that its destructor has run before the kept texts are read.
    RecordingHybrid own(*manager);
    AddrQuery alpha = query(u"MCO", u"Alpha");
    AddrResultList* out = nullptr;
    ASSERT_EQ(own.search(alpha, out, nullptr), 0u);
    ASSERT_NE(out, nullptr);
    // Moves the records over, and with them the duty to free their texts.
    ASSERT_EQ(append_addr_results(kept, *out, out->size()), 0u);
    // Frees what the lists still own; freeing the moved texts too would leave kept with dangling
    // pointers.
    own.reset();
    EXPECT_TRUE(out->empty());
    // After a reset the object can be searched again, and this answer is left for the destructor
    // to free.
    AddrQuery beta = query(u"MCO", u"Beta");
    ASSERT_EQ(own.search(beta, out, nullptr), 0u);
    ASSERT_EQ(city_texts(*out), std::vector<std::string>{"Beta"});
    AddrResultList* country = nullptr;
    // Leaves a country answer behind as well, so the destructor has that list to free too.
    own.search_country(u"MCO", country);
  }
  // The hybrid search and its lists are gone; the moved texts are intact
  // and freed here once (ASan and LeakSanitizer check both).
  EXPECT_EQ(city_texts(kept), std::vector<std::string>{"Alpha (Provence)"});
  free_addr_results(kept);
}

}  // namespace
