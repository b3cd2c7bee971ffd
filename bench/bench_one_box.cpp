// The one-box search on the converted north-bayreuth extract (--country
// DEU, city index in the cache root) by number of tokens, 1 to 5, for
// texts made from the extract's addresses: city; street city; street
// number city; street number postcode city; the same with "DEU". Once with
// the centre of the extract (inside Germany: a city-only reading runs for
// DEU and its nine neighbours) and once with a centre in no known country
// (only readings naming a country have a candidate). Beside the time: the
// readings run, hybrid searches, city-index file opens and rows, and tile
// QNodes scanned per search. The reference in the same run is one city
// index word search of the same city. Skipped without ../shared/data.
#include <benchmark/benchmark.h>

#include <algorithm>
#include <chrono>
#include <map>
#include <memory>
#include <string>
#include <vector>

#include "ConvertedExtract.h"
#include "common/text/TextEncoding.h"
#include "osm2cdt/OsmReader.h"
#include "search/cityindex/AddrSearchAbs.h"
#include "search/cityindex/CityIndexCounters.h"
#include "search/cityindex/PlaceRecord.h"
#include "search/hybrid/HybridAddrSearch.h"
#include "search/onebox/OneBoxSearch.h"
#include "search/records/AddrQuery.h"

using namespace zcore;

namespace {

std::u16string utf16(const std::string& text) {
  GVector<char16_t> units;
  decode_utf8(units, text.c_str());
  return units.empty() ? std::u16string() : std::u16string(units.data());
}

struct Prepared {
  std::unique_ptr<ConvertedExtract> extract;
  // Per token count 1 to 5, texts of up to 50 addresses; and their cities.
  std::vector<std::u16string> texts[6];
  std::vector<std::u16string> cities;
};

Prepared& prepared() {
  static std::unique_ptr<Prepared> p;
  if (p) return *p;
  p = std::make_unique<Prepared>();
  p->extract = std::make_unique<ConvertedExtract>(
      "north-bayreuth.osm.gz", ConvertedExtract::kOpenManager, [](zgeo_osm::ConvertOptions& o, const std::string& dir) {
        o.country = "DEU";
        o.city_index = dir + "/cache";
      });
  if (!p->extract->manager) return *p;
  const zgeo_osm::OsmExtract osm = zgeo_osm::read_osm_file(p->extract->input);
  for (const zgeo_osm::OsmAddress& a : osm.addresses) {
    // One-word streets and cities, so the token counts are exact.
    if (a.number == 0 || a.city.empty() || a.postcode.empty() || a.street.find(' ') != std::string::npos ||
        a.city.find(' ') != std::string::npos || a.number_text.find(' ') != std::string::npos)
      continue;
    const std::string n = std::to_string(a.number);
    p->texts[1].push_back(utf16(a.city));
    p->texts[2].push_back(utf16(a.street + " " + a.city));
    p->texts[3].push_back(utf16(a.street + " " + n + ", " + a.city));
    p->texts[4].push_back(utf16(a.street + " " + n + ", " + a.postcode + " " + a.city));
    p->texts[5].push_back(utf16(a.street + " " + n + ", " + a.postcode + " " + a.city + ", DEU"));
    p->cities.push_back(utf16(a.city));
    if (p->cities.size() == 50) break;
  }
  return *p;
}

void BM_OneBoxSearch(benchmark::State& state) {
  Prepared& p = prepared();
  const auto tokens = static_cast<size_t>(state.range(0));
  const bool in_germany = state.range(1) != 0;
  if (!p.extract->manager || p.texts[tokens].empty()) {
    state.SkipWithError("no shared data");
    return;
  }
  GMapDataManager& manager = *p.extract->manager;
  const GGeoRect box = p.extract->box;
  const PackedGeoCoordinate centre =
      in_germany ? PackedGeoCoordinate{box.x + box.width / 2, box.y + box.height / 2}
                 : PackedGeoCoordinate{0x10000000u, 0x10000000u};  // the South Pacific
  HybridAddrSearch hybrid(manager);
  OneBoxSearch search(manager, hybrid);
  const std::vector<std::u16string>& texts = p.texts[tokens];
  city_index_counters() = {};
  size_t i = 0;
  double answers = 0;
  for (auto _ : state) {
    AddrResultList* out = nullptr;
    search.search_near(texts[i++ % texts.size()].c_str(), centre, out, 200);
    answers += out->size();
  }
  const double n = static_cast<double>(state.iterations());
  state.counters["readings"] = search.counters().readings / n;
  state.counters["searches"] = search.counters().searches / n;
  state.counters["hybrid"] = hybrid.counters().searches / n;
  state.counters["index_opens"] = static_cast<double>(city_index_counters().file_opens) / n;
  state.counters["index_rows"] = static_cast<double>(city_index_counters().rows) / n;
  state.counters["tile_qnodes"] = hybrid.counters().tile_qnodes / n;
  state.counters["answers"] = answers / n;
}
BENCHMARK(BM_OneBoxSearch)
    ->ArgsProduct({{1, 2, 3, 4, 5}, {1, 0}})
    ->ArgNames({"tokens", "germany"})
    ->Unit(benchmark::kMicrosecond);

// The reference: one word search of the city index for the same city.
void BM_CityIndexWord(benchmark::State& state) {
  Prepared& p = prepared();
  if (!p.extract->manager || p.cities.empty()) {
    state.SkipWithError("no shared data");
    return;
  }
  AddrSearchAbs index(p.extract->manager->disk_cache().root());
  city_index_counters() = {};
  size_t i = 0;
  for (auto _ : state) {
    AddrQuery query;
    query.set_country(GString(u"DEU"));
    query.set_city(GString(p.cities[i++ % p.cities.size()].c_str()));
    GVector<PlaceRecord*> places;
    index.search(query, places);
    benchmark::DoNotOptimize(places.size());
    AddrSearchAbs::trim(places, 0);
  }
  const double n = static_cast<double>(state.iterations());
  state.counters["index_opens"] = static_cast<double>(city_index_counters().file_opens) / n;
  state.counters["index_rows"] = static_cast<double>(city_index_counters().rows) / n;
}
BENCHMARK(BM_CityIndexWord)->Unit(benchmark::kMicrosecond);

}  // namespace
