// Street-index package: decoding a generated package of 2,000 words over
// 6,000 segment ids and walking every name and its run, beside a walk over
// the same words and ids already held in plain vectors, in the same run.
#include <benchmark/benchmark.h>

#include <cstdint>
#include <cstdio>
#include <string>
#include <vector>

#include "fixtures/StreetIndexWriter.h"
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

const zgeo_fixtures::Bytes& package() {
  static const zgeo_fixtures::Bytes bytes = zgeo_fixtures::street_index_bytes(generated_spec());
  return bytes;
}

void BM_StreetIndexDecodeAndWalk(benchmark::State& state) {
  const zgeo_fixtures::Bytes& bytes = package();
  StreetIndexPackage p(5, kEncodingUtf8);
  for (auto _ : state) {
    GBitReader r(bytes.data(), bytes.size());
    if (p.decode(r) != 0) state.SkipWithError("decode failed");
    uint64_t sum = 0;
    while (const char16_t* name = p.next_name()) {
      sum += name[0];
      while (const ElementId* id = p.next_segment()) sum += id->index_word;
    }
    benchmark::DoNotOptimize(sum);
  }
  state.counters["bytes"] = static_cast<double>(bytes.size());
}
BENCHMARK(BM_StreetIndexDecodeAndWalk)->Unit(benchmark::kMicrosecond);

// Reference: the same words, ids and runs in plain vectors, walked alike.
void BM_PlainVectorsWalk(benchmark::State& state) {
  const zgeo_fixtures::StreetIndexSpec spec = generated_spec();
  std::vector<std::u16string> words;
  for (const std::string& n : spec.names) words.emplace_back(n.begin(), n.end());
  for (auto _ : state) {
    uint64_t sum = 0;
    for (uint32_t w = 0; w < words.size(); ++w) {
      sum += words[w][0];
      for (uint32_t ref : spec.runs[w]) sum += spec.segments[ref].index_word;
    }
    benchmark::DoNotOptimize(sum);
  }
}
BENCHMARK(BM_PlainVectorsWalk)->Unit(benchmark::kMicrosecond);

}  // namespace
