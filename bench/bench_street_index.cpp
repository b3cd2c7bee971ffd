// Street-index package: decoding a generated package of 2,000 words over
// 6,000 segment ids, and the largest package 31 that the sample-data
// builder writes for the shared north-bayreuth extract (skipped without
// ../shared/data), and walking every name and its run, each beside a walk
// over the same words and ids already held in plain vectors, in the same
// run. The street-name search over the whole converted north-bayreuth
// extract with a 6-unit text (every QNode walked), beside a plain scan of
// all its names held in a vector.
#include <benchmark/benchmark.h>

#include <cstdint>
#include <cstdio>
#include <string>
#include <vector>

#include <stdlib.h>

#include <filesystem>
#include <map>

#include "common/text/WideString.h"
#include "fixtures/StreetIndexWriter.h"
#include "mapdata/areas/GGeoArea_bbox.h"
#include "mapdata/store/GMapDataManager.h"
#include "ConvertedExtract.h"
#include "search/cityindex/PlaceRecord.h"
#include "search/streets/StreetNameSearch.h"
#include "osm2cdt/OsmReader.h"
#include "osm2cdt/StreetSearchPackages.h"
#include "search/streets/StreetIndexPackage.h"

using namespace zcore;

namespace {

constexpr uint32_t kWords = 2000;
constexpr uint32_t kSegments = 6000;

zgeo_fixtures::StreetIndexSpec generated_spec() {
  zgeo_fixtures::StreetIndexSpec spec;
  spec.languages = {172};
  for (uint32_t i = 0; i < kWords; ++i) {
    char word[16];
    std::snprintf(word, sizeof word, "W%05uSTRASSE", i);
    spec.names.push_back(word);
  }
  for (uint32_t i = 0; i < kSegments; ++i)
    spec.segments.push_back({make_index_word(53 + i % 10, i), 0x60004000u + (i / 600)});
  // Each word on three segments spread over the list.
  for (uint32_t w = 0; w < kWords; ++w)
    spec.runs.push_back({w % kSegments, (w * 7 + 1) % kSegments, (w * 13 + 2) % kSegments});
  return spec;
}

// A package with its words and runs in plain form.
struct Sample {
  zgeo_fixtures::Bytes bytes;
  std::vector<std::u16string> words;
  std::vector<zcore::ElementId> segments;
  std::vector<std::vector<uint32_t>> runs;
};

const Sample& generated() {
  static const Sample s = [] {
    const zgeo_fixtures::StreetIndexSpec spec = generated_spec();
    Sample out{zgeo_fixtures::street_index_bytes(spec), {}, spec.segments, spec.runs};
    for (const std::string& n : spec.names) out.words.emplace_back(n.begin(), n.end());
    return out;
  }();
  return s;
}

// The largest package 31 of north-bayreuth; empty bytes without the data.
const Sample& bayreuth() {
  static const Sample s = [] {
    Sample out;
    const std::string path = std::string(ZGEO_SHARED_DATA_DIR) + "/osm/north-bayreuth.osm.gz";
    if (!std::filesystem::exists(path)) return out;
    const zgeo_osm::OsmExtract extract = zgeo_osm::read_osm_file(path);
    const zgeo_osm::RoadNetwork net = zgeo_osm::build_road_network(extract, std::nullopt);
    const zgeo_osm::StreetSearchPackages p =
        zgeo_osm::build_street_search_packages(net, zgeo_osm::tile_road_network(net, extract), extract);
    for (const auto& [key, body] : p.bodies) {
      if (key.second != zgeo_osm::kStreetIndexPackage || body.size() <= out.bytes.size()) continue;
      out.bytes = body;
      out.words.clear();
      out.runs.clear();
      out.segments.clear();
      for (const auto& [word, ids] : p.words.at(key.first)) {
        out.words.push_back(word);
        std::vector<uint32_t> run;
        for (const zcore::ElementId& id : ids) {
          run.push_back(static_cast<uint32_t>(out.segments.size()));
          out.segments.push_back(id);
        }
        out.runs.push_back(run);
      }
    }
    return out;
  }();
  return s;
}

void decode_and_walk(benchmark::State& state, const Sample& sample) {
  if (sample.bytes.empty()) {
    state.SkipWithError("no shared data");
    return;
  }
  StreetIndexPackage p(5, kEncodingUtf8);
  for (auto _ : state) {
    GBitReader r(sample.bytes.data(), sample.bytes.size());
    if (p.decode(r) != 0) state.SkipWithError("decode failed");
    uint64_t sum = 0;
    while (const char16_t* name = p.next_name()) {
      sum += name[0];
      while (const ElementId* id = p.next_segment()) sum += id->index_word;
    }
    benchmark::DoNotOptimize(sum);
  }
  state.counters["bytes"] = static_cast<double>(sample.bytes.size());
  state.counters["words"] = static_cast<double>(sample.words.size());
}

// Reference: the same words, ids and runs in plain vectors, walked alike.
void plain_walk(benchmark::State& state, const Sample& sample) {
  if (sample.bytes.empty()) {
    state.SkipWithError("no shared data");
    return;
  }
  for (auto _ : state) {
    uint64_t sum = 0;
    for (uint32_t w = 0; w < sample.words.size(); ++w) {
      sum += sample.words[w][0];
      for (uint32_t ref : sample.runs[w]) sum += sample.segments[ref].index_word;
    }
    benchmark::DoNotOptimize(sum);
  }
}

// The converted north-bayreuth extract and the names the builder put into
// its packages 75; no names without the shared data.
struct ConvertedNames {
  ConvertedNames() {
    if (!extract.ready) return;
    const zgeo_osm::OsmExtract osm = zgeo_osm::read_osm_file(extract.input);
    const zgeo_osm::RoadNetwork net = zgeo_osm::build_road_network(osm, std::nullopt);
    const zgeo_osm::StreetSearchPackages p =
        zgeo_osm::build_street_search_packages(net, zgeo_osm::tile_road_network(net, osm), osm);
    for (const auto& [qnr, list] : p.names)
      for (const zgeo_osm::StreetNamePoint& n : list) names.push_back(n.name);
  }
  ConvertedExtract extract{"north-bayreuth.osm.gz", ConvertedExtract::kConvertOnly};
  std::vector<std::u16string> names;
};

const ConvertedNames& bayreuth_names() {
  static const ConvertedNames c;
  return c;
}

constexpr const char16_t* kSixUnits = u"Bayreu";

void BM_BayreuthStreetNameSearch(benchmark::State& state) {
  const ConvertedNames& c = bayreuth_names();
  if (c.names.empty()) {
    state.SkipWithError("no shared data");
    return;
  }
  GMapDataManager manager;
  if (!ConvertedExtract::open(manager, c.extract.output, c.extract.dir)) {
    state.SkipWithError("dataset does not open");
    return;
  }
  manager.set_online(false);
  const GGeoRect r = manager.dataset_bounds(0);
  const GGeoArea_bbox area(r.x, r.y, r.x + r.width, r.y + r.height);
  GVector<const GGeoArea*> areas;
  areas.push_back(&area);
  StreetNameSearch search(manager);
  size_t found = 0;
  for (auto _ : state) {
    GVector<PlaceRecord*> results;
    search.search(areas, kSixUnits, results, 10);
    found = results.size();
    for (PlaceRecord* p : results) delete p;
  }
  state.counters["found"] = static_cast<double>(found);
  state.counters["nodes"] = static_cast<double>(search.nodes_opened());
  manager.shutdown();
}

// Reference: the same comparison over every name in one vector.
void BM_BayreuthPlainNameScan(benchmark::State& state) {
  const ConvertedNames& c = bayreuth_names();
  if (c.names.empty()) {
    state.SkipWithError("no shared data");
    return;
  }
  const uint32_t length = wide_length(kSixUnits);
  size_t found = 0;
  for (auto _ : state) {
    std::vector<const std::u16string*> matches;
    for (const std::u16string& n : c.names) {
      const uint32_t k = std::min(static_cast<uint32_t>(n.size()), length);
      if (wide_compare_nocase_n(n.c_str(), kSixUnits, k) != 0) continue;
      bool listed = false;
      for (const std::u16string* m : matches) listed |= *m == n;
      if (!listed) matches.push_back(&n);
    }
    found = matches.size();
    benchmark::DoNotOptimize(matches.data());
  }
  state.counters["found"] = static_cast<double>(found);
  state.counters["names"] = static_cast<double>(c.names.size());
}

void BM_StreetIndexDecodeAndWalk(benchmark::State& state) { decode_and_walk(state, generated()); }
void BM_PlainVectorsWalk(benchmark::State& state) { plain_walk(state, generated()); }
void BM_BayreuthStreetIndexDecodeAndWalk(benchmark::State& state) { decode_and_walk(state, bayreuth()); }
void BM_BayreuthPlainVectorsWalk(benchmark::State& state) { plain_walk(state, bayreuth()); }
BENCHMARK(BM_StreetIndexDecodeAndWalk)->Unit(benchmark::kMicrosecond);
BENCHMARK(BM_PlainVectorsWalk)->Unit(benchmark::kMicrosecond);
BENCHMARK(BM_BayreuthStreetIndexDecodeAndWalk)->Unit(benchmark::kMicrosecond);
BENCHMARK(BM_BayreuthPlainVectorsWalk)->Unit(benchmark::kMicrosecond);
BENCHMARK(BM_BayreuthStreetNameSearch)->Unit(benchmark::kMicrosecond);
BENCHMARK(BM_BayreuthPlainNameScan)->Unit(benchmark::kMicrosecond);

}  // namespace
