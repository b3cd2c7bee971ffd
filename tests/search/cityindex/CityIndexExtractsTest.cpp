// The city index that the sample-data builder writes from the shared
// extracts, searched through the engine's city index search.
#include <gtest/gtest.h>
#include <sqlite3.h>

#include <osmium/handler.hpp>
#include <osmium/io/any_input.hpp>
#include <osmium/osm/node.hpp>
#include <osmium/visitor.hpp>

#include <cmath>
#include <filesystem>
#include <map>
#include <memory>
#include <set>

#include "common/countries/CountryCodes.h"
#include "mapdata/countries/CountryAt.h"
#include "osm2cdt/Osm2Cdt.h"
#include "search/SharedExtracts.h"
#include "search/cityindex/AddrSearchAbs.h"
#include "search/cityindex/CityIndexTestSupport.h"
#include "search/records/AddrQuery.h"
#include "tools/DatasetReadBack.h"

using namespace zcore;
using namespace zgeo_test;

namespace {

// The expected side of the comparisons, taken from the source file without the converter. The kind
// is the value of the place tag and serves only the failure message.
struct PlaceNode {
  std::string name;
  std::string kind;
  double lon = 0, lat = 0;
};

// The named place nodes of a file, read here with libosmium on their own.
std::vector<PlaceNode> place_nodes(const std::string& path) {
  struct Handler : osmium::handler::Handler {
    void node(const osmium::Node& n) {
      const char* place = n.tags().get_value_by_key("place");
      const char* name = n.tags().get_value_by_key("name");
      // A node with an empty name is passed over, because each node is later looked up by its
      // name. In libosmium lon() and lat() throw for a location that is not valid, so a broken
      // node ends the read instead of giving a false position.
      if (place && name && *name) out.push_back({name, place, n.location().lon(), n.location().lat()});
    }
    std::vector<PlaceNode> out;
  } handler;
  osmium::io::Reader reader(osmium::io::File(path), osmium::osm_entity_bits::node);
  while (osmium::memory::Buffer buffer = reader.read()) osmium::apply(buffer, handler);
  // An explicit close lets a read error surface as an exception; the destructor of the reader
  // would swallow it.
  reader.close();
  return handler.out;
}

// The directory object is kept beside the paths that point into it, so both live as long as the
// cache entry.
struct Converted {
  TempDir dir;
  zgeo_osm::ConvertSummary summary;
  std::string cdt;
};

// An extract converted with --city-index (and --country when given), once
// per process; null when the shared data is absent.
const Converted* converted(const std::string& file, const std::string& country) {
  // The key joins file and country, since one extract may be converted in two ways: monaco.osm.pbf
  // gives the entries "monaco.osm.pbf/MCO" and "monaco.osm.pbf/". The entries stay until the
  // process ends, so the tests can hold the plain pointers.
  static std::map<std::string, std::unique_ptr<Converted>> done;
  const std::string key = file + "/" + country;
  if (auto it = done.find(key); it != done.end()) return it->second.get();
  const std::string input = shared_extract_path(file);
  // An absent file leaves no entry behind, so a later call looks for it again.
  if (!std::filesystem::exists(input)) return nullptr;
  auto c = std::make_unique<Converted>();
  zgeo_osm::ConvertOptions options;
  options.input = input;
  options.output = c->cdt = c->dir.path("extract.cdt");
  options.country = country;
  options.city_index = c->dir.path();
  c->summary = zgeo_osm::convert_osm(options);
  // The entry is filled only after the conversion has returned; if it throws, no half-made result
  // stays in the cache.
  return (done[key] = std::move(c)).get();
}

// This has to be a macro: GTEST_SKIP returns from the function it stands in, so inside a helper it
// would leave the helper and not the test. It also declares c in the scope of the test.
#define ZGEO_CITY_INDEX(c, file, country)   \
  const Converted* c = converted(file, country); \
  if (!c) GTEST_SKIP() << "no shared data at " << ZGEO_SHARED_DATA_DIR << " (" << file << ")"

// Plain copies of what the tests compare, so that nothing here points into a record that has been
// deleted.
struct Found {
  std::string name;
  std::string region;
  double lon = 0, lat = 0;
  bool inside_box = false;
  uint32_t kind = 0;
};

// Each call builds its own engine and query, so no open database or rewritten city text carries
// over from one search to the next. The records belong to the caller and are deleted once their
// values are copied.
std::vector<Found> search(const Converted& c, const std::string& country, const std::string& city_utf8) {
  AddrSearchAbs abs{GString(c.dir.u16().c_str())};
  AddrQuery query;
  query.set_country(GString(TempDir::widen(country).c_str()));
  GVector<char16_t> city;
  decode_utf8(city, city_utf8.c_str());
  query.set_city(GString(city.data()));
  GVector<PlaceRecord*> records;
  EXPECT_EQ(abs.search(query, records), 0u);
  std::vector<Found> out;
  for (PlaceRecord* r : records) {
    Found f;
    f.name = r->names().empty() ? "" : u8(r->names()[0]->text.c_str());
    f.region = r->second_names().empty() ? "" : u8(r->second_names()[0]->text.c_str());
    // 2^32 units make up 360 degrees on both axes, with x counted from -180 and y from -90. So x =
    // 2147483648 is longitude 0, and y = 1073741824 is latitude 0.
    f.lon = r->x * 360.0 / 4294967296.0 - 180;
    f.lat = r->y * 360.0 / 4294967296.0 - 90;
    // The extent is asked for first, so the box is followed only where the record has one.
    f.inside_box = r->has_extent() && r->bbox()->contains({r->x, r->y});
    f.kind = r->first_attribute;
    out.push_back(f);
    delete r;
  }
  return out;
}

// Places that share a name become one entry here; a test that cares how many there are has to
// count the list itself.
std::set<std::string> names_of(const std::vector<Found>& found) {
  std::set<std::string> out;
  for (const Found& f : found) out.insert(f.name);
  return out;
}

// A flat approximation that is good for short distances: k is the metres in one degree, about
// 111133, and the longitude difference shrinks with the cosine of the first latitude. The limit of
// one metre is thus about 0.000009 degrees of latitude.
double metres(double lon1, double lat1, double lon2, double lat2) {
  const double k = 40007863.0 / 360;
  return std::hypot((lon1 - lon2) * k * std::cos(lat1 * 3.14159265358979 / 180), (lat1 - lat2) * k);
}

// Every named place node is found by its name as written, within a metre.
void expect_every_place_node(const Converted& c, const std::string& file, const std::string& country) {
  const std::vector<PlaceNode> nodes = place_nodes(shared_extract_path(file));
  // Without this check a file that gave no nodes would pass, as the loop would have nothing to
  // test.
  ASSERT_FALSE(nodes.empty());
  for (const PlaceNode& n : nodes) {
    bool hit = false;
    // A search may also answer with longer names that contain the word, and several places may
    // share one name. Name and distance together pick out the node that is meant.
    for (const Found& f : search(c, country, n.name)) hit |= f.name == n.name && metres(f.lon, f.lat, n.lon, n.lat) < 1;
    EXPECT_TRUE(hit) << n.name << " (" << n.kind << ")";
  }
}

using Names = std::set<std::string>;

TEST(CityIndexNorthBayreuth, PlacesAddressCitiesAndPostcodes) {
  const char* file = "north-bayreuth.osm.gz";
  ZGEO_CITY_INDEX(c, file, "DEU");
  expect_every_place_node(*c, file, "DEU");
  uint32_t ziegelhuetten = 0;
  // Two places carry this name, which a set of names would hide. Each comparison adds 0 or 1 to
  // the count.
  for (const Found& f : search(*c, "DEU", "Ziegelh\xC3\xBCtte")) ziegelhuetten += f.name == "Ziegelh\xC3\xBCtte";
  EXPECT_EQ(ziegelhuetten, 2u);
  // The single word also finds the longer name that contains it, while the two-word text below
  // leaves only the place that has both words.
  EXPECT_EQ(names_of(search(*c, "DEU", "Unterkonnersreuth")), (Names{"Unterkonnersreuth", "zu Unterkonnersreuth"}));
  EXPECT_EQ(names_of(search(*c, "DEU", "zu Unterkonnersreuth")), (Names{"zu Unterkonnersreuth"}));
  const std::vector<Found> heinersreuth = search(*c, "DEU", "Heinersreuth");
  EXPECT_EQ(names_of(heinersreuth), (Names{"Heinersreuth", "Heinersreuth-Cottenbach"}));
  for (const Found& f : heinersreuth) {
    EXPECT_TRUE(f.inside_box) << f.name;
    EXPECT_EQ(f.kind, 0u) << f.name << " is made from addr:city";
  }
  for (const char* code : {"95500", "95 500"}) {
    EXPECT_EQ(names_of(search(*c, "DEU", code)), (Names{"Altenplos", "Heinersreuth", "Heinersreuth-Cottenbach"}))
        << code;
  }
  EXPECT_EQ(names_of(search(*c, "DEU", "95463")), (Names{"Bindlach"}));
}

TEST(CityIndexMonaco, PlacesOfficialNamesPostcodesAndRegions) {
  const char* file = "monaco.osm.pbf";
  ZGEO_CITY_INDEX(c, file, "MCO");
  expect_every_place_node(*c, file, "MCO");
  EXPECT_EQ(names_of(search(*c, "MCO", "Munegu")), (Names{"Monaco"}));
  // The query has a grave accent, yet it also finds the name written with an acute one. Words
  // after an apostrophe or before a hyphen count as words of their own.
  EXPECT_EQ(names_of(search(*c, "MCO", "\xC3\x88ze")),
            (Names{"\xC3\x88ze", "\xC3\x88ze-Bord-de-Mer", "Saint-Laurent d'\xC3\x89ze"}));
  EXPECT_EQ(names_of(search(*c, "MCO", "98000")), (Names{"Monaco", "Monte-Carlo"}));
  EXPECT_EQ(search(*c, "MCO", "Roquebrune Cap Martin").size(), 1u);
  std::map<std::string, std::string> regions;
  for (const char* name : {"Monte-Carlo", "La Condamine", "Fontvieille", "Monaco"}) {
    for (const Found& f : search(*c, "MCO", name)) regions[f.name] = f.region;
  }
  EXPECT_EQ(regions["Monte-Carlo"], "Monaco");
  EXPECT_EQ(regions["La Condamine"], "Monaco");
  EXPECT_EQ(regions["Fontvieille"], "Monaco");
  // Reading with operator[] adds a missing key, so the presence of Monaco must be checked before
  // the next line reads it.
  EXPECT_EQ(regions.count("Monaco"), 1u);
  EXPECT_EQ(regions["Monaco"], "");
}

// With the extract's own boundaries, a place node is in CityMCO exactly
// where the container's country lookup answers MCO.
TEST(CityIndexMonaco, OwnBoundariesPutAPlaceWhereTheContainerSaysMonaco) {
  const char* file = "monaco.osm.pbf";
  ZGEO_CITY_INDEX(c, file, "");
  std::vector<std::pair<PlaceNode, bool>> expected;
  with_dataset(c->cdt, [&](GMapDataManager& manager) {
    for (const PlaceNode& n : place_nodes(shared_extract_path(file))) {
      // Degrees become whole ten-millionths, for example 7.4201234 becomes 74201234. Rounding
      // matters because the product may lie just below the whole number, and a plain cast would
      // then lose one unit.
      const PackedGeoCoordinate p = zgeo_osm::map_point(
          {static_cast<int32_t>(std::lround(n.lon * 1e7)), static_cast<int32_t>(std::lround(n.lat * 1e7))}, 0);
      const uint32_t index = countryAt(&manager, p);
      // The index is compared with kUnknownCountry first, so the table of codes is not read with
      // the answer for no country.
      expected.emplace_back(n, index < kUnknownCountry && u8(country_codes[index]) == "MCO");
    }
  });
  uint32_t in_monaco = 0;
  for (const auto& [n, mco] : expected) {
    bool hit = false;
    for (const Found& f : search(*c, "MCO", n.name)) hit |= f.name == n.name && metres(f.lon, f.lat, n.lon, n.lat) < 1;
    // The check works both ways: a place in Monaco must be found, and one outside must not be.
    EXPECT_EQ(hit, mco) << n.name;
    in_monaco += mco;
  }
  // Where the extract's Monaco relation is complete the country package
  // gives its places; otherwise no place is in Monaco and no file set is
  // written.
  bool painted = false;
  // With a start position of 0, rfind can match only at the beginning of the note.
  for (const std::string& note : c->summary.notes) painted |= note.rfind("country package from MCO", 0) == 0;
  EXPECT_EQ(in_monaco > 0, painted);
  EXPECT_EQ(std::filesystem::exists(c->dir.path("CityMCO.db")), painted);
  if (!painted) std::printf("monaco.osm.pbf: no complete Monaco boundary, so no place is in CityMCO\n");
}

TEST(CityIndexAndorra, AccentsPostcodesAndTypographicApostrophes) {
  const char* file = "andorra.osm.pbf";
  ZGEO_CITY_INDEX(c, file, "AND");
  expect_every_place_node(*c, file, "AND");
  // The query has neither accents nor capitals, and the answer still carries the name as it is
  // written in the data.
  EXPECT_EQ(names_of(search(*c, "AND", "sant julia de loria")), (Names{"Sant Juli\xC3\xA0 de L\xC3\xB2ria"}));
  EXPECT_EQ(names_of(search(*c, "AND", "AD500")), (Names{"Andorra la Vella"}));
  // The literal is split because a hex escape takes in every hex digit that follows, and the A of
  // Aldosa is one.
  const char* aldosa = "l\xE2\x80\x99" "Aldosa de Canillo";
  const std::vector<Found> found = search(*c, "AND", aldosa);
  uint32_t both = 0;
  for (const Found& f : found) both += f.name == aldosa;
  EXPECT_EQ(both, 2u);
  EXPECT_EQ(names_of(found), (Names{aldosa}));
}

// The rows are sorted by the statement, as SQLite promises no order without it. This lets two
// databases be compared by content.
std::vector<std::pair<std::string, int64_t>> db_rows(const std::string& path) {
  sqlite3* db = nullptr;
  EXPECT_EQ(sqlite3_open_v2(path.c_str(), &db, SQLITE_OPEN_READONLY, nullptr), SQLITE_OK);
  sqlite3_stmt* st = nullptr;
  EXPECT_EQ(sqlite3_prepare_v2(db, "SELECT KEY, REF FROM CITY_INDEX ORDER BY KEY, REF", -1, &st, nullptr), SQLITE_OK);
  std::vector<std::pair<std::string, int64_t>> rows;
  while (sqlite3_step(st) == SQLITE_ROW) {
    // The text pointer is valid only until the next step, so the key is copied into a string at
    // once.
    rows.emplace_back(reinterpret_cast<const char*>(sqlite3_column_text(st, 0)), sqlite3_column_int64(st, 1));
  }
  // The statement goes first, since sqlite3_close refuses to close a connection that still has
  // one.
  sqlite3_finalize(st);
  sqlite3_close(db);
  return rows;
}

TEST(CityIndexAndorra, TwoConversionsGiveTheSameFiles) {
  const char* file = "andorra.osm.pbf";
  ZGEO_CITY_INDEX(c, file, "AND");
  TempDir again;
  zgeo_osm::ConvertOptions options;
  options.input = shared_extract_path(file);
  options.output = again.path("extract.cdt");
  options.country = "AND";
  options.city_index = again.path();
  // The converter is called directly, because converted() would hand back the cached result and
  // compare it with itself.
  zgeo_osm::convert_osm(options);
  for (const char* name : {"CityAND.dat", "CityAND.ref"}) EXPECT_EQ(again.read(name), c->dir.read(name)) << name;
  const auto rows = db_rows(again.path("CityAND.db"));
  // Two databases without rows would be equal too, so there must be some before the comparison
  // means anything.
  EXPECT_FALSE(rows.empty());
  EXPECT_EQ(rows, db_rows(c->dir.path("CityAND.db")));
}

}  // namespace
