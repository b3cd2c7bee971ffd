// The hybrid and one-box searches on the shared extracts converted by the
// sample-data builder with their city indexes: the attached addresses of
// north-bayreuth by structured question and by free text, every postcode
// alone, and the questions of Monaco and Andorra.
#include <gtest/gtest.h>

#include <filesystem>
#include <functional>
#include <iostream>
#include <map>
#include <memory>
#include <set>
#include <string>
#include <vector>

#include "common/countries/CountryCapitals.h"
#include "common/files/GFile.h"
#include "common/geometry/GeoDistance.h"
#include "common/text/TextEncoding.h"
#include "mapdata/countries/CountryAt.h"
#include "mapdata/store/GMapDataManager.h"
#include "osm2cdt/HouseNumbers.h"
#include "osm2cdt/Osm2Cdt.h"
#include "search/SharedExtracts.h"
#include "search/cityindex/AddrSearchAbs.h"
#include "search/cityindex/PlaceRecord.h"
#include "search/hybrid/HybridAddrSearch.h"
#include "search/onebox/OneBoxSearch.h"
#include "search/records/AddrQuery.h"
#include "search/tiles/TileAddrSearch.h"
#include "search/tiles/TileSearchSupport.h"
#include "support/TempDir.h"
#include "support/WideText.h"

using namespace zcore;
using namespace zgeo_test;

namespace {

// The container and the cache root both lie under dir, so an entry has to outlive each manager
// opened on it. The extract is borrowed from shared_extract, not owned.
struct ConvertedSearch {
  TempDir dir;
  std::string cdt;
  const zgeo_osm::OsmExtract* extract = nullptr;
  zgeo_osm::HouseNumberRanges numbers;  // north-bayreuth only
};

// An extract converted with its city index in the disk cache's root (and
// --country when given), once per process; null without the shared data.
const ConvertedSearch* converted(const std::string& file, const std::string& country, bool numbers) {
  // Entries stay until the process ends, and the unique_ptr keeps their addresses stable while the
  // map grows. The key leaves out numbers, so callers with the same file and country must pass the
  // same flag; otherwise the first call decides whether the house numbers exist.
  static std::map<std::string, std::unique_ptr<ConvertedSearch>> done;
  const std::string key = file + "/" + country;
  if (auto it = done.find(key); it != done.end()) return it->second.get();
  const zgeo_osm::OsmExtract* extract = shared_extract(file);
  // Nothing is stored for a file that is not there, so a null result is looked up afresh on each
  // call.
  if (!extract) return nullptr;
  auto c = std::make_unique<ConvertedSearch>();
  c->extract = extract;
  std::filesystem::create_directories(c->dir.path("cache"));
  zgeo_osm::ConvertOptions options;
  options.input = shared_extract_path(file);
  options.output = c->cdt = c->dir.path("extract.cdt");
  options.country = country;
  // with_manager passes this same folder as cache root, which is how the searches find the city
  // index written here.
  options.city_index = c->dir.path("cache");
  zgeo_osm::convert_osm(options);
  if (numbers) {
    // The conversion leaves only files behind, so the road and number steps are run again in
    // memory. The test needs their placements, which it reads with the same index as the extract's
    // addresses.
    const zgeo_osm::RoadNetwork net = zgeo_osm::build_road_network(*extract, std::nullopt);
    const zgeo_osm::TiledRoads roads = zgeo_osm::tile_road_network(net, *extract);
    c->numbers = zgeo_osm::build_house_numbers(net, roads, *extract, std::nullopt);
  }
  return (done[key] = std::move(c)).get();
}

// A macro because GTEST_SKIP returns from the function it is written in: it has to expand in the
// test body itself, where it also declares c.
#define ZGEO_SEARCH_EXTRACT(c, file, country, numbers)    \
  const ConvertedSearch* c = converted(file, country, numbers); \
  if (!c) GTEST_SKIP() << "no shared data at " << ZGEO_SHARED_DATA_DIR << " (" << file << ")"

// Opens the container offline with the city index's folder as cache root.
void with_manager(const ConvertedSearch& c, const std::function<void(GMapDataManager&)>& f) {
  GMapDataManager manager;
  auto* file = new GFile;
  // A failed ASSERT here leaves only this helper. The callback then never runs and the test body
  // goes on after the call, so code there can't count on the callback's work.
  ASSERT_EQ(file->open(TempDir::widen(c.cdt).c_str(), GFile::kOpenReadOnly), 0u);
  ASSERT_EQ(manager.init(file, TempDir::widen(c.dir.path("cache")).c_str(), 0), 0u);
  manager.set_online(false);
  // The searches hold on to the manager, so they are made as locals of the callback and are gone
  // before shutdown.
  f(manager);
  manager.shutdown();
}

// An empty result is caught first because data() is then read as a zero-terminated string.
std::u16string utf16(const std::string& text) {
  GVector<char16_t> units;
  decode_utf8(units, text.c_str());
  return units.empty() ? std::u16string() : std::u16string(units.data());
}

// Half the size is added to the corner of dataset 0: x 1000 with width 500 gives 1250.
PackedGeoCoordinate centre_of(GMapDataManager& manager) {
  const GGeoRect box = manager.dataset_bounds(0);
  return {box.x + box.width / 2, box.y + box.height / 2};
}

// The place name of a city answer: its text before " (".
std::string place_of(const AddrResult& a) {
  // Without " (" find returns npos and substr keeps the whole text, so "Monaco" stays "Monaco",
  // while "Town (Region)" becomes "Town".
  if (!a.city) return "";
  const std::string city = u8(a.city);
  return city.substr(0, city.find(" ("));
}

// The street has to match exactly, letter case included. An answer without a house number carries
// -1 and so can't match an address.
bool holds(const AddrResult& a, const std::string& street, int32_t number) {
  return a.street && u8(a.street) == street && a.house_number == number;
}

// Each address passes a chain of filters (attached, complete, placed by the tile search) before it
// is asked twice, once as separate fields and once as one line of text. What the tile search can't
// place is only counted, so a miss here points at the hybrid or one-box layer above it.
TEST(OneBoxNorthBayreuth, AttachedAddressesByStructuredQuestionAndFreeText) {
  ZGEO_SEARCH_EXTRACT(c, "north-bayreuth.osm.gz", "DEU", true);
  uint32_t asked = 0, structured = 0, first = 0, top3 = 0, top10 = 0, listed = 0, not_placed = 0;
  std::vector<std::string> structured_missed, free_missed;
  with_manager(*c, [&](GMapDataManager& manager) {
    const PackedGeoCoordinate centre = centre_of(manager);
    TileAddrSearch tiles;
    HybridAddrSearch hybrid(manager);
    OneBoxSearch one_box(manager);
    for (size_t i = 0; i < c->numbers.placements.size(); ++i) {
      if (c->numbers.placements[i].element == zgeo_osm::kNoElement) continue;
      const zgeo_osm::OsmAddress& address = c->extract->addresses[i];
      // The city goes into both questions, and 0 in a query stands for no house number, so such
      // addresses can't be asked for.
      if (address.city.empty() || address.street.empty() || address.number == 0) continue;
      const int32_t number = static_cast<int32_t>(address.number);
      const std::u16string street = utf16(address.street);
      // Only the addresses whose number the tile street search places.
      ASSERT_EQ(search_whole_dataset(manager, tiles, street.c_str(), number, 200), 0u);
      bool placed = false;
      for (const AddrResult& a : tiles.answers()) placed = placed || holds(a, address.street, number);
      if (!placed) {
        ++not_placed;
        continue;
      }
      ++asked;
      // This text is both the free-text question and the label in failures, in the form "Street
      // 12, City".
      const std::string what = address.street + " " + std::to_string(number) + ", " + address.city;
      AddrQuery query;
      query.set_country(GString(u"DEU"));
      query.set_city(GString(utf16(address.city).c_str()));
      query.set_street(GString(street.c_str()));
      query.set_house_number(address.number);
      query.set_max_results(OneBoxSearch::kQueryMaximum);
      AddrResultList* out = nullptr;
      uint32_t status = 0;
      ASSERT_EQ(hybrid.search(query, out, &status), 0u) << what;
      bool found = false;
      // The structured search may leave out null, which counts as not found.
      for (uint32_t k = 0; out && k < out->size(); ++k) found = found || holds((*out)[k], address.street, number);
      structured += found;
      if (!found) structured_missed.push_back(what);
      const std::u16string text = utf16(what);
      ASSERT_EQ(one_box.search_near(text.c_str(), centre, out, 200), 0u) << what;
      // UINT32_MAX means not listed. The loop stops at the first match, so at is the best rank,
      // counted from 0.
      uint32_t at = UINT32_MAX;
      for (uint32_t k = 0; k < out->size() && at == UINT32_MAX; ++k)
        if (holds((*out)[k], address.street, number)) at = k;
      if (at == UINT32_MAX) {
        free_missed.push_back(what);
        continue;
      }
      ++listed;
      // The counts are cumulative: rank 0 raises all three, rank 2 raises top3 and top10, rank 12
      // none of them.
      first += at == 0;
      top3 += at < 3;
      top10 += at < 10;
    }
  });
  std::cout << "north-bayreuth: " << asked << " attached addresses with a city placed by the tile search ("
            << not_placed << " not placed); structured " << structured << "; one-box listed " << listed
            << ", first " << first << ", top 3 " << top3 << ", top 10 " << top10 << "\n";
  // With no address asked both miss lists are empty and the loops below would pass without having
  // tested anything.
  ASSERT_GT(asked, 0u);
  // At most ten misses of each kind are printed, but a single one fails the test. The ranks are
  // only reported, not checked.
  for (size_t i = 0; i < structured_missed.size() && i < 10; ++i) ADD_FAILURE() << "structured: " << structured_missed[i];
  for (size_t i = 0; i < free_missed.size() && i < 10; ++i) ADD_FAILURE() << "one-box: " << free_missed[i];
}

// The expected places are collected from the addresses themselves. Each must appear among the
// answers for its postcode; further places are allowed.
TEST(OneBoxNorthBayreuth, EveryPostcodeAloneGivesThePlacesOfItsAddresses) {
  ZGEO_SEARCH_EXTRACT(c, "north-bayreuth.osm.gz", "DEU", true);
  std::map<std::string, std::set<std::string>> places_of;
  for (const zgeo_osm::OsmAddress& a : c->extract->addresses)
    if (!a.postcode.empty() && !a.city.empty()) places_of[a.postcode].insert(a.city);
  ASSERT_FALSE(places_of.empty());
  with_manager(*c, [&](GMapDataManager& manager) {
    const PackedGeoCoordinate centre = centre_of(manager);
    OneBoxSearch one_box(manager);
    for (const auto& [code, places] : places_of) {
      const std::u16string text = utf16(code);
      AddrResultList* out = nullptr;
      ASSERT_EQ(one_box.search_near(text.c_str(), centre, out, 200), 0u);
      std::set<std::string> found;
      for (const AddrResult& a : *out) {
        // -1 marks an answer without a house number, so a postcode that was taken for a house
        // number shows up here.
        EXPECT_EQ(a.house_number, -1) << code;
        // The city text may carry an addition in brackets, which has to go before it can equal the
        // city of an address.
        found.insert(place_of(a));
      }
      for (const std::string& place : places) EXPECT_TRUE(found.count(place)) << code << " lacks " << place;
      std::cout << "north-bayreuth " << code << ": " << out->size() << " city answers for " << places.size()
                << " places\n";
    }
  });
}

// The first answer for the country alone is its capital.
void expect_capital_first(OneBoxSearch& one_box, const char16_t* text, const PackedGeoCoordinate& centre,
                          const char16_t* code, const std::string& name) {
  // The position must equal the one from country_capital exactly, and the street text must be the
  // city and the country name joined, as in "Monaco/MONACO". The fatal checks guard the accesses
  // that follow them.
  AddrResultList* out = nullptr;
  ASSERT_EQ(one_box.search_near(text, centre, out, 200), 0u);
  ASSERT_FALSE(out->empty());
  PackedGeoCoordinate capital;
  ASSERT_EQ(country_capital(code, capital), 0u);
  EXPECT_EQ((*out)[0].x, capital.x);
  EXPECT_EQ((*out)[0].y, capital.y);
  ASSERT_NE((*out)[0].street, nullptr);
  ASSERT_NE((*out)[0].city, nullptr);
  EXPECT_EQ(u8((*out)[0].street), u8((*out)[0].city) + "/" + name);
  std::cout << u8(text) << ": " << out->size() << " answers, first " << u8((*out)[0].street) << "\n";
}

// Each comparison adds 0 or 1; answers without a street text add 0.
uint32_t on_street(const AddrResultList& list, const std::string& street) {
  uint32_t n = 0;
  for (const AddrResult& a : list) n += a.street && u8(a.street) == street;
  return n;
}

// With the extract's own boundaries Monaco's relation is incomplete: no
// position lies in a known country and no CityMCO is written, so the
// street question has no candidate country beyond the country reading,
// while the country alone still gets its capital.
TEST(OneBoxMonaco, OwnBoundariesTheCountryAloneGivesTheCapital) {
  // The empty country gives this conversion its own key, so it stands beside the "MCO" one of the
  // next test.
  ZGEO_SEARCH_EXTRACT(c, "monaco.osm.pbf", "", false);
  with_manager(*c, [&](GMapDataManager& manager) {
    PackedGeoCoordinate centre;
    ASSERT_EQ(country_capital(u"MCO", centre), 0u);
    OneBoxSearch one_box(manager);
    expect_capital_first(one_box, u"Monaco", centre, u"MCO", "MONACO");
    AddrResultList* out = nullptr;
    // Only the success of this search is checked; its answer counts are printed for information.
    ASSERT_EQ(one_box.search_near(u"Boulevard du Larvotto, Monaco", centre, out, 200), 0u);
    std::cout << "monaco (own boundaries, default country " << (country_code_at(centre, &manager) ? "known" : "none")
              << "): \"Boulevard du Larvotto, Monaco\": " << out->size() << " answers, "
              << on_street(*out, "Boulevard du Larvotto") << " on that street\n";
  });
}

TEST(OneBoxMonaco, AsMonacoAStreetInTheCityAndTheCountryAlone) {
  ZGEO_SEARCH_EXTRACT(c, "monaco.osm.pbf", "MCO", false);
  with_manager(*c, [&](GMapDataManager& manager) {
    const PackedGeoCoordinate centre = centre_of(manager);
    OneBoxSearch one_box(manager);
    AddrResultList* out = nullptr;
    ASSERT_EQ(one_box.search_near(u"Boulevard du Larvotto, Monaco", centre, out, 200), 0u);
    const uint32_t n = on_street(*out, "Boulevard du Larvotto");
    std::cout << "monaco (--country MCO): \"Boulevard du Larvotto, Monaco\": " << out->size() << " answers, " << n
              << " on that street\n";
    EXPECT_GT(n, 0u);
    // This searches again with the same one_box and replaces the answers behind out, so the street
    // count had to be taken before.
    expect_capital_first(one_box, u"Monaco", centre, u"MCO", "MONACO");
  });
}

// The expected area is read straight from the city index, then the one-box answers are held
// against it.
TEST(OneBoxAndorra, TheCapitalByNameAndTheCountryAlone) {
  ZGEO_SEARCH_EXTRACT(c, "andorra.osm.pbf", "AND", false);
  with_manager(*c, [&](GMapDataManager& manager) {
    const PackedGeoCoordinate centre = centre_of(manager);
    // The town's extent as the city index holds it.
    AddrSearchAbs index{manager.disk_cache().root()};
    AddrQuery query;
    query.set_country(GString(u"AND"));
    query.set_city(GString(u"Andorra la Vella"));
    GVector<PlaceRecord*> places;
    ASSERT_EQ(index.search(query, places), 0u);
    std::vector<GGeoRect> extents;
    for (PlaceRecord* p : places) {
      // Only the first name is compared, and several places may share it, so all their extents are
      // kept.
      if (!p->names().empty() && u8(p->names()[0]->text.c_str()) == "Andorra la Vella" && p->has_extent())
        extents.push_back(p->bbox()->get_rect());
      // The caller owns the records. Each is deleted, matching or not, and the rectangle was
      // copied out before.
      delete p;
    }
    // Without an extent the count below would stay 0 and look like a fault of the one-box search.
    ASSERT_FALSE(extents.empty());
    OneBoxSearch one_box(manager);
    AddrResultList* out = nullptr;
    ASSERT_EQ(one_box.search_near(u"Andorra la Vella", centre, out, 200), 0u);
    uint32_t inside = 0;
    for (const AddrResult& a : *out) {
      if (place_of(a) != "Andorra la Vella" || a.house_number != -1) continue;
      // The subtraction is unsigned, so one comparison tests both edges: with r.x 1000 and width
      // 200, a.x 1150 gives 150 and passes, while 990 wraps to a huge value and fails. An answer
      // inside two extents counts twice, which does no harm as only more than zero is asked.
      for (const GGeoRect& r : extents) inside += a.x - r.x <= r.width && a.y - r.y <= r.height;
    }
    std::cout << "andorra: \"Andorra la Vella\": " << out->size() << " answers, " << inside
              << " city answers inside the town's extent\n";
    EXPECT_GT(inside, 0u);
    expect_capital_first(one_box, u"Andorra", centre, u"AND", "ANDORRA");
  });
}

}  // namespace
