// The package decoders against plain loops over pre-decoded arrays, in the
// same run:
// - segment decoding of a dense level-14 tile (2,000 items, about 20,000
//   points) against copying the same items and points from plain vectors;
// - the street-info get_info path (name, flags, texts, house numbers and
//   areas of every segment) against filling the same records from arrays;
// - GSegmentIdReader::find over a 5,000-id list against a linear search of
//   a vector of the same ids.
// Counters: the rate of each (points/s, infos/s, finds/s) and ratio (the
// decoder's time over the reference's).
#include <benchmark/benchmark.h>

#include <chrono>
#include <random>
#include <vector>

#include "common/geometry/Qnr.h"
#include "fixtures/BitWriter.h"
#include "fixtures/SampleIds.h"
#include "fixtures/SamplePackages.h"
#include "fixtures/SamplePoints.h"
#include "fixtures/SegmentIdWriter.h"
#include "mapdata/decoders/GSegmentDecoder.h"
#include "mapdata/decoders/GSegmentIdReader.h"
#include "mapdata/names/GStreetInfoDecoder.h"

namespace {

using namespace zcore;
using namespace zgeo_fixtures;

const uint32_t kTileQnr = qnr_make(8800, 5400, 14);
const uint32_t kNode13 = qnr_make(4400, 2700, 13);

// Times both loops in every iteration, alternating which runs first; the
// work of one call of each is `units`.
template <class A, class B>
void compare(benchmark::State& state, double units, const char* rate, A decoder, B reference) {
  using clock = std::chrono::steady_clock;
  clock::duration t_decoder{}, t_reference{};
  bool decoder_first = true;
  for (auto _ : state) {
    for (int pass = 0; pass < 2; ++pass) {
      const bool run_decoder = (pass == 0) == decoder_first;
      const auto t0 = clock::now();
      benchmark::DoNotOptimize(run_decoder ? decoder() : reference());
      (run_decoder ? t_decoder : t_reference) += clock::now() - t0;
    }
    decoder_first = !decoder_first;
  }
  const double n = units * static_cast<double>(state.iterations());
  const double sd = std::chrono::duration<double>(t_decoder).count();
  const double sr = std::chrono::duration<double>(t_reference).count();
  state.counters[std::string("decoder_") + rate] = n / sd;
  state.counters[std::string("reference_") + rate] = n / sr;
  state.counters["ratio"] = sd / sr;
}

// A dense tile: 2,000 elements of about 10 points each, short steps.
struct DenseTile {
  std::vector<SegmentItem> items;
  Bytes bytes;
  uint32_t points = 0;
  DenseTile() {
    std::mt19937 rng(1401);
    for (uint32_t e = 0; e < 2000; ++e) {
      SegmentItem item;
      item.id = {make_index_word(53 + e % 10, e), kTileQnr};
      item.ends = true;
      item.points = sample_walk(rng, kTileQnr, 0, 5 + rng() % 11, 1u << (6 + rng() % 5));
      points += static_cast<uint32_t>(item.points.size());
      items.push_back(item);
    }
    sort_segment_items(items);
    bytes = segment_package(items, PackageTile{kTileQnr, 0, 16, 8});
  }
};

void BM_SegmentDecoding(benchmark::State& state) {
  static const DenseTile tile;
  PackageContext c;
  c.qnr = kTileQnr;
  c.package = 55;
  // The reference builds the decoder's output (ids, item ranges, points)
  // from plain vectors.
  struct Plain {
    std::vector<ElementId> ids;
    std::vector<uint32_t> first;
    std::vector<PackedGeoCoordinate> points;
  };
  auto decode = [&] {
    GSegmentDecoder d(c);
    GBitReader r(tile.bytes.data(), tile.bytes.size());
    return d.decode(r) == kOk ? d.item_count() : 0;
  };
  auto reference = [&] {
    Plain p;
    for (const auto& item : tile.items) {
      p.ids.push_back(item.id);
      p.first.push_back(static_cast<uint32_t>(p.points.size()));
      p.points.insert(p.points.end(), item.points.begin(), item.points.end());
    }
    return static_cast<uint32_t>(p.first.size());
  };
  if (decode() != tile.items.size()) {
    state.SkipWithError("the tile does not decode");
    return;
  }
  compare(state, tile.points, "points/s", decode, reference);
  state.counters["items"] = static_cast<double>(tile.items.size());
  state.counters["points"] = tile.points;
  state.counters["bytes"] = static_cast<double>(tile.bytes.size());
}

void BM_StreetInfoGetInfo(benchmark::State& state) {
  std::mt19937 rng(1402);
  // A mode-3 package of about 2,000 segments with names, texts, house
  // numbers and areas.
  StreetInfoSpec spec = sample_street_info(rng, 3, kNode13);
  spec.segments.clear();
  for (uint32_t slot = 0; slot < 4; ++slot)
    for (uint32_t cls = 0; cls < 10; ++cls)
      for (uint32_t j = 0; j < 50; ++j) {
        StreetSegmentSpec s;
        s.id = implicit_segment_id(kNode13, slot, cls, j);
        s.name = static_cast<uint32_t>(rng() % spec.names.size());
        if (rng() % 4 == 0) s.texts = {static_cast<uint32_t>(rng() % spec.texts.size())};
        s.numbers = sample_house_numbers(rng);
        s.left_row = static_cast<uint32_t>(rng() % spec.areas.rows.size());
        s.right_row = s.left_row;
        spec.segments.push_back(s);
      }
  const Bytes bytes = street_info_package(spec);
  PackageContext c;
  c.qnr = kNode13;
  c.package = 63;
  GStreetInfoDecoder d(c);
  GBitReader r(bytes.data(), bytes.size());
  if (d.decode(r) != kOk) {
    state.SkipWithError("the package does not decode");
    return;
  }
  const uint32_t n = d.segment_count();
  const uint32_t want = kWantTexts | kWantHouseNumbers | kWantAreas;
  // The reference: the same records filled from pre-decoded arrays.
  std::vector<StreetInfo> plain(n);
  for (uint32_t i = 0; i < n; ++i) d.get_info(i, plain[i], want);
  StreetInfo info;
  auto decoder = [&] {
    uint32_t sum = 0;
    for (uint32_t i = 0; i < n; ++i) sum += d.get_info(i, info, want) == kOk ? info.house_first[0] : 0;
    return sum;
  };
  auto reference = [&] {
    uint32_t sum = 0;
    for (uint32_t i = 0; i < n; ++i) {
      const StreetInfo& p = plain[i];
      info.clear();
      info.segment = p.segment;
      info.name = p.name.data();
      if (p.has_route) info.route_name = p.route_name.data();
      info.has_route = p.has_route;
      info.first = p.first;
      info.last = p.last;
      info.scheme = p.scheme;
      for (uint32_t side = 0; side < 2; ++side) {
        info.house_first[side] = p.house_first[side];
        info.house_second[side] = p.house_second[side];
        for (uint32_t k = 0; k < 3; ++k) info.areas[side][k] = p.areas[side][k];
      }
      sum += info.house_first[0];
    }
    return sum;
  };
  compare(state, n, "infos/s", decoder, reference);
  state.counters["segments"] = n;
}

void BM_SegmentIdFind(benchmark::State& state) {
  std::mt19937 rng(1403);
  const std::vector<ElementId> ids = sample_segment_ids(rng, 5000);
  BitWriter w;
  write_segment_ids(w, ids);
  const Bytes bytes = w.bytes();
  std::vector<ElementId> asked;
  for (int i = 0; i < 64; ++i) asked.push_back(ids[rng() % ids.size()]);
  GBitReader r(bytes.data(), bytes.size());
  GSegmentIdReader list;
  list.open(r, 0);
  auto decoder = [&] {
    int64_t sum = 0;
    for (const ElementId& id : asked) sum += list.find(id, -1);
    return sum;
  };
  auto reference = [&] {
    int64_t sum = 0;
    for (const ElementId& id : asked) {
      int32_t found = -1;
      for (size_t i = 0; i < ids.size(); ++i)
        if (ids[i] == id) {
          found = static_cast<int32_t>(i);
          break;
        }
      sum += found;
    }
    return sum;
  };
  if (decoder() != reference()) {
    state.SkipWithError("the searches disagree");
    return;
  }
  compare(state, static_cast<double>(asked.size()), "finds/s", decoder, reference);
  state.counters["ids"] = static_cast<double>(ids.size());
  list.release();
}

}  // namespace

BENCHMARK(BM_SegmentDecoding)->Unit(benchmark::kMicrosecond);
BENCHMARK(BM_StreetInfoGetInfo)->Unit(benchmark::kMicrosecond);
BENCHMARK(BM_SegmentIdFind)->Unit(benchmark::kMicrosecond);
