// Reverse geocoding and the place search on the converted shared extracts
// (skipped without ../shared/data). reverse_geocode at 200 road positions
// of central Monaco and of rural north-bayreuth, per call p50 and p95,
// beside find_nearest_road_element alone on the same positions (its floor);
// search_pois for 200 places around the centre of Monaco beside a plain
// scan of every place of the extract sorted by distance; and one batch of
// fill_result_addresses.
#include <benchmark/benchmark.h>

#include <algorithm>
#include <chrono>
#include <cstdint>
#include <map>
#include <memory>
#include <random>
#include <string>
#include <vector>

#include "ConvertedExtract.h"
#include "common/coding/GBitReader.h"
#include "common/geometry/GeoMath.h"
#include "common/geometry/Qnr.h"
#include "mapdata/areas/GGeoArea_bbox.h"
#include "mapdata/names/GPoiReader.h"
#include "mapdata/roads/RoadElementLookups.h"
#include "mapdata/store/GPackageRef.h"
#include "search/places/PoiSearch.h"
#include "search/reverse/ResultAddresses.h"
#include "search/reverse/ReverseGeocode.h"

using namespace zcore;

namespace {

// Builds the ConvertedExtract for a file name on the first request and keeps it in a
// function-local map, so later benchmarks, and repeated runs of the same one, reuse it. The entry
// is held through a pointer and never erased here, so the returned reference stays valid while
// other files are added.
ConvertedExtract& extract(const std::string& file) {
  static std::map<std::string, std::unique_ptr<ConvertedExtract>> done;
  auto& e = done[file];
  if (!e) e = std::make_unique<ConvertedExtract>(file);
  return *e;
}

// 200 positions with a road within reach: in the middle fifth of the
// extract (central) or anywhere in it, from a fixed seed.
std::vector<PackedGeoCoordinate> road_positions(ConvertedExtract& e, bool central) {
  std::vector<PackedGeoCoordinate> out;
  std::mt19937 random(7);
  const GGeoRect b = e.box;
  // The central window starts two fifths in and is one fifth wide. With a width of 1000, w is 200
  // and x0 is b.x + 400, so x runs from 400 to 600 beyond the left edge; the modulus w + 1
  // includes the far edge.
  const uint32_t w = central ? b.width / 5 : b.width, h = central ? b.height / 5 : b.height;
  const uint32_t x0 = central ? b.x + 2 * (b.width / 5) : b.x, y0 = central ? b.y + 2 * (b.height / 5) : b.y;
  // The guard ends the search after 20000 draws where roads are sparse, so fewer than 200
  // positions, or none, can come back.
  for (uint32_t guard = 0; out.size() < 200 && guard < 20000; ++guard) {
    // Braces fix the evaluation order: x takes the first random number and y the second. With the
    // fixed seed, each call for the same box tries the same points.
    const PackedGeoCoordinate p{x0 + static_cast<uint32_t>(random() % (w + 1)),
                                y0 + static_cast<uint32_t>(random() % (h + 1))};
    ElementId id;
    if (find_nearest_road_element(e.manager.get(), p, 0x1FF, id, nullptr, nullptr) == kOk) out.push_back(p);
  }
  return out;
}

// Times each call on its own, since percentiles need single samples and the framework reports just
// a mean per iteration. Samples from all iterations go into one list. The duration is computed
// before push_back runs, so growth of the list stays out of the sample, though it does count in
// the framework's own loop time.
template <class Call>
void per_call(benchmark::State& state, const std::vector<PackedGeoCoordinate>& positions, const Call& call) {
  std::vector<double> times;
  for (auto _ : state) {
    for (const PackedGeoCoordinate& p : positions) {
      const auto t0 = std::chrono::steady_clock::now();
      call(p);
      times.push_back(std::chrono::duration<double, std::micro>(std::chrono::steady_clock::now() - t0).count());
    }
  }
  std::sort(times.begin(), times.end());
  if (times.empty()) return;
  // Indexes into the sorted samples: 200 of them give entry 100 for p50 and entry 190 for p95. The
  // empty check above is needed because index 0 would already be out of range.
  state.counters["p50_us"] = times[times.size() / 2];
  state.counters["p95_us"] = times[times.size() * 95 / 100];
  state.SetItemsProcessed(static_cast<int64_t>(times.size()));
}

// Both variants choose their positions anew from the same seed, outside the timed loop, so the
// full and the floor benchmark of one extract see identical points and their difference is the
// work beyond the road look-up.
void run_positions(benchmark::State& state, const char* file, bool central, bool full) {
  ConvertedExtract& e = extract(file);
  if (!e.manager) return state.SkipWithError("no shared data");
  const std::vector<PackedGeoCoordinate> positions = road_positions(e, central);
  if (full) {
    per_call(state, positions, [&](const PackedGeoCoordinate& p) {
      AddrRecord record;
      PackedGeoCoordinate matched;
      benchmark::DoNotOptimize(reverse_geocode(e.manager.get(), p, record, nullptr, nullptr, nullptr, &matched));
    });
  } else {
    // Asks for the along and side results too, which the choice of positions leaves out by passing
    // null.
    per_call(state, positions, [&](const PackedGeoCoordinate& p) {
      ElementId id;
      uint32_t along = 0, side = 0;
      benchmark::DoNotOptimize(find_nearest_road_element(e.manager.get(), p, 0xFFFFFFFF, id, &along, &side));
    });
  }
}

void BM_ReverseGeocodeMonacoCentre(benchmark::State& s) { run_positions(s, "monaco.osm.pbf", true, true); }
void BM_NearestRoadMonacoCentre(benchmark::State& s) { run_positions(s, "monaco.osm.pbf", true, false); }
void BM_ReverseGeocodeNorthBayreuth(benchmark::State& s) { run_positions(s, "north-bayreuth.osm.gz", false, true); }
void BM_NearestRoadNorthBayreuth(benchmark::State& s) { run_positions(s, "north-bayreuth.osm.gz", false, false); }
BENCHMARK(BM_ReverseGeocodeMonacoCentre)->Unit(benchmark::kMillisecond);
BENCHMARK(BM_NearestRoadMonacoCentre)->Unit(benchmark::kMillisecond);
BENCHMARK(BM_ReverseGeocodeNorthBayreuth)->Unit(benchmark::kMillisecond);
BENCHMARK(BM_NearestRoadNorthBayreuth)->Unit(benchmark::kMillisecond);

PackedGeoCoordinate centre_of(const ConvertedExtract& e) {
  return {e.box.x + e.box.width / 2, e.box.y + e.box.height / 2};
}

void BM_SearchPoisMonaco200(benchmark::State& state) {
  ConvertedExtract& e = extract("monaco.osm.pbf");
  if (!e.manager) return state.SkipWithError("no shared data");
  const GGeoArea_bbox area(centre_of(e), 50000);
  size_t found = 0;
  for (auto _ : state) {
    // A new list per iteration keeps earlier results from piling up; its construction and
    // destruction are part of the measured time.
    SearchResultList results;
    benchmark::DoNotOptimize(search_pois(e.manager.get(), area, nullptr, 200, nullptr, results, 1u << 30));
    found = results.size();
  }
  state.counters["results"] = static_cast<double>(found);
}
BENCHMARK(BM_SearchPoisMonaco200)->Unit(benchmark::kMillisecond);

// The reference: every place of package 68 read from every level-14 tile,
// then sorted by hypot_approx from the centre.
void BM_ScanEveryPlaceMonaco(benchmark::State& state) {
  ConvertedExtract& e = extract("monaco.osm.pbf");
  if (!e.manager) return state.SkipWithError("no shared data");
  const PackedGeoCoordinate c = centre_of(e);
  uint32_t x0, y0, x1, y1;
  // The tiles of the two opposite box corners bound the scan. Both ends are inclusive in the loops
  // below, so a box inside a single tile still gives one pass.
  qnr_split(qnr_from_point({e.box.x, e.box.y}, 14), x0, y0);
  qnr_split(qnr_from_point({e.box.x + e.box.width, e.box.y + e.box.height}, 14), x1, y1);
  const uint32_t shift = e.manager->package_table(false).shift(kAllPlacePackage);
  size_t found = 0;
  for (auto _ : state) {
    std::vector<std::pair<uint32_t, PoiRecord>> all;
    for (uint32_t y = y0; y <= y1; ++y)
      for (uint32_t x = x0; x <= x1; ++x) {
        const uint32_t q = qnr_make(x, y, 14);
        GPackageRef ref;
        // A tile in the rectangle may have no place package or an empty one; it is passed over and
        // the scan goes on.
        if (e.manager->get_package(q, kAllPlacePackage, ref) != kOk || ref.empty()) continue;
        GBitReader r(ref.data(), ref.size());
        GPoiReader reader;
        reader.set_tile(q, shift);
        if (reader.open(r, true) != kOk) continue;
        for (uint32_t cat = 0; cat < GPoiReader::kCategoryCount; ++cat) {
          // An absent category counts as zero places and is not sought. A failed read ends just
          // the current category, because the next one seeks its own start.
          const uint32_t n = reader.has_category(cat) ? reader.seek_category(cat, r) : 0;
          for (uint32_t i = 0; i < n; ++i) {
            PoiRecord rec;
            if (reader.read_next(r, rec) != kOk) break;
            // The unsigned subtraction wraps and the cast restores the sign: a place 3 units west
            // of the centre gives 0xFFFFFFFD, which becomes -3.
            const uint32_t d = hypot_approx(static_cast<int32_t>(rec.x - c.x), static_cast<int32_t>(rec.y - c.y));
            all.emplace_back(d, rec);
          }
        }
      }
    // Compares distances alone; being stable, it leaves places at equal distance in reading order,
    // by tile row, column and category.
    std::stable_sort(all.begin(), all.end(), [](const auto& a, const auto& b) { return a.first < b.first; });
    found = all.size();
    benchmark::DoNotOptimize(all.data());
  }
  state.counters["places"] = static_cast<double>(found);
}
BENCHMARK(BM_ScanEveryPlaceMonaco)->Unit(benchmark::kMillisecond);

// One batch of 10 addresses for places around the centre of Monaco.
void BM_FillResultAddressesBatch(benchmark::State& state) {
  ConvertedExtract& e = extract("monaco.osm.pbf");
  if (!e.manager) return state.SkipWithError("no shared data");
  const GGeoArea_bbox area(centre_of(e), 50000);
  SearchResultList results;
  search_pois(e.manager.get(), area, nullptr, 200, nullptr, results, 1u << 30);
  // At least one full batch must exist, otherwise the first pass at start 0 could not fill
  // kAddressBatch addresses and the item count below would be too high.
  if (results.size() < kAddressBatch) return state.SkipWithError("too few places");
  uint32_t start = 0;
  for (auto _ : state) {
    uint32_t position = start;
    benchmark::DoNotOptimize(fill_result_addresses(e.manager.get(), results, position));
    // Goes on from where the call left position while another full batch fits, else starts over.
    // With 200 results and batches of 10, position 190 is still used and 200 returns to 0.
    start = position + kAddressBatch <= results.size() ? position : 0;
  }
  state.SetItemsProcessed(static_cast<int64_t>(state.iterations()) * kAddressBatch);
}
BENCHMARK(BM_FillResultAddressesBatch)->Unit(benchmark::kMicrosecond);

}  // namespace
