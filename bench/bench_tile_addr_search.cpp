// The tile street search over the whole box of the converted Monaco and
// north-bayreuth extracts: one search per iteration, cycling through the
// extract's street names (without number) or its addresses' streets and
// numbers, with p50 and p95 of a search and the work done per search
// (QNodes scanned, index words compared, candidates, street-information
// reads, area texts answered by the caches). The reference in the same run
// is a plain scan over the street information of every element of the
// extract, matching folded names with wide_find_nocase. Skipped without
// ../shared/data.
#include <benchmark/benchmark.h>

#include <algorithm>
#include <chrono>
#include <map>
#include <memory>
#include <set>
#include <string>
#include <vector>

#include "ConvertedExtract.h"
#include "common/text/TextEncoding.h"
#include "common/text/WideString.h"
#include "mapdata/names/GStreetInfoCache.h"
#include "mapdata/names/StreetInfo.h"
#include "osm2cdt/OsmReader.h"
#include "osm2cdt/QNodeTiler.h"
#include "osm2cdt/RoadNetwork.h"
#include "search/text/SearchTextNormaliser.h"
#include "search/tiles/TileAddrSearch.h"

using namespace zcore;

namespace {

const char* const kExtracts[] = {"monaco.osm.pbf", "north-bayreuth.osm.gz"};

struct Query {
  std::u16string street;
  int32_t number = 0;
};

struct Prepared {
  std::unique_ptr<ConvertedExtract> extract;
  std::vector<Query> names;      // each distinct street name
  std::vector<Query> addresses;  // each address's street and number
  std::vector<ElementId> ids;    // every written element
};

std::u16string utf16(const std::string& text) {
  GVector<char16_t> units;
  decode_utf8(units, text.c_str());
  return units.empty() ? std::u16string() : std::u16string(units.data());
}

Prepared& prepared(int index) {
  static std::map<int, std::unique_ptr<Prepared>> done;
  auto& p = done[index];
  if (p) return *p;
  p = std::make_unique<Prepared>();
  p->extract = std::make_unique<ConvertedExtract>(kExtracts[index]);
  if (!p->extract->ready || !p->extract->manager) return *p;
  const zgeo_osm::OsmExtract osm = zgeo_osm::read_osm_file(p->extract->input);
  const zgeo_osm::RoadNetwork net = zgeo_osm::build_road_network(osm, std::nullopt);
  p->ids = zgeo_osm::tile_road_network(net, osm).ids;
  std::set<std::string> names;
  for (const auto& e : net.elements)
    if (!osm.ways[e.way_index].road.name.empty()) names.insert(osm.ways[e.way_index].road.name);
  for (const std::string& n : names) p->names.push_back({utf16(n), 0});
  for (const auto& a : osm.addresses)
    if (a.number > 0 && names.count(a.street)) p->addresses.push_back({utf16(a.street), static_cast<int32_t>(a.number)});
  return *p;
}

void report_percentiles(benchmark::State& state, std::vector<double>& us) {
  if (us.empty()) return;
  std::sort(us.begin(), us.end());
  state.counters["p50_us"] = us[us.size() / 2];
  state.counters["p95_us"] = us[std::min(us.size() - 1, us.size() * 95 / 100)];
}

void BM_TileStreetSearch(benchmark::State& state) {
  Prepared& p = prepared(static_cast<int>(state.range(0)));
  const bool numbered = state.range(1) != 0;
  const std::vector<Query>& queries = numbered ? p.addresses : p.names;
  if (!p.extract->manager || queries.empty()) {
    state.SkipWithError("no shared data");
    return;
  }
  GMapDataManager& manager = *p.extract->manager;
  const GGeoRect box = manager.dataset_bounds(0);
  TileAddrSearch search;
  std::vector<double> us;
  double qnodes = 0, names = 0, candidates = 0, reads = 0, hits = 0, answers = 0;
  size_t i = 0;
  for (auto _ : state) {
    const Query& q = queries[i++ % queries.size()];
    const auto t0 = std::chrono::steady_clock::now();
    search.search_box(manager, box, q.street.c_str(), q.number, 200);
    us.push_back(std::chrono::duration<double, std::micro>(std::chrono::steady_clock::now() - t0).count());
    const TileAddrSearch::Counters& c = search.counters();
    qnodes += c.qnodes;
    names += c.names_compared;
    candidates += c.candidates;
    reads += c.info_reads;
    hits += c.area_hits;
    answers += search.answers().size();
  }
  const double n = static_cast<double>(us.size());
  report_percentiles(state, us);
  state.counters["qnodes"] = qnodes / n;
  state.counters["names"] = names / n;
  state.counters["candidates"] = candidates / n;
  state.counters["info_reads"] = reads / n;
  state.counters["area_hits"] = hits / n;
  state.counters["answers"] = answers / n;
}
BENCHMARK(BM_TileStreetSearch)->ArgsProduct({{0, 1}, {0, 1}})->ArgNames({"extract", "number"})->Unit(benchmark::kMicrosecond);

// The reference: every element's street information read and its folded
// name searched for the folded text.
void BM_LinearStreetInfoScan(benchmark::State& state) {
  Prepared& p = prepared(static_cast<int>(state.range(0)));
  if (!p.extract->manager || p.names.empty()) {
    state.SkipWithError("no shared data");
    return;
  }
  GStreetInfoCache cache(p.extract->manager.get());
  SearchTextNormaliser normaliser;
  std::vector<double> us;
  double found = 0;
  size_t i = 0;
  for (auto _ : state) {
    const Query& q = p.names[i++ % p.names.size()];
    const auto t0 = std::chrono::steady_clock::now();
    const std::u16string text = normaliser.fold(q.street.c_str(), 172, true);
    uint32_t matches = 0;
    for (const ElementId& id : p.ids) {
      StreetInfo info;
      if (cache.get_street_info(id.index_word, id.qnr, info, 0) != 0 || info.name.length() == 0) continue;
      if (wide_find_nocase(normaliser.fold(info.name.c_str(), 172, true), text.c_str())) ++matches;
    }
    benchmark::DoNotOptimize(matches);
    us.push_back(std::chrono::duration<double, std::micro>(std::chrono::steady_clock::now() - t0).count());
    found += matches;
  }
  report_percentiles(state, us);
  state.counters["elements"] = static_cast<double>(p.ids.size());
  state.counters["matches"] = found / static_cast<double>(us.size());
}
BENCHMARK(BM_LinearStreetInfoScan)->Arg(0)->Arg(1)->ArgNames({"extract"})->Unit(benchmark::kMicrosecond);

}  // namespace
