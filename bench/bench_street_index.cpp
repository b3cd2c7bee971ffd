// Street-index package: decoding a generated package of 2,000 words over
// 6,000 segment ids, and the largest package 31 that the sample-data
// builder writes for the shared north-bayreuth extract (skipped without
// ../shared/data), and walking every name and its run, each beside a walk
// over the same words and ids already held in plain vectors, in the same
// run.
#include <benchmark/benchmark.h>

#include <cstdint>
#include <cstdio>
#include <string>
#include <vector>

#include <filesystem>
#include <map>

#include "fixtures/StreetIndexWriter.h"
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

void BM_StreetIndexDecodeAndWalk(benchmark::State& state) { decode_and_walk(state, generated()); }
void BM_PlainVectorsWalk(benchmark::State& state) { plain_walk(state, generated()); }
void BM_BayreuthStreetIndexDecodeAndWalk(benchmark::State& state) { decode_and_walk(state, bayreuth()); }
void BM_BayreuthPlainVectorsWalk(benchmark::State& state) { plain_walk(state, bayreuth()); }
BENCHMARK(BM_StreetIndexDecodeAndWalk)->Unit(benchmark::kMicrosecond);
BENCHMARK(BM_PlainVectorsWalk)->Unit(benchmark::kMicrosecond);
BENCHMARK(BM_BayreuthStreetIndexDecodeAndWalk)->Unit(benchmark::kMicrosecond);
BENCHMARK(BM_BayreuthPlainVectorsWalk)->Unit(benchmark::kMicrosecond);

}  // namespace
