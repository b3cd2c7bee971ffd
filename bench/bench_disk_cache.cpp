// The disk cache storing 10,000 downloaded tiles (memory files that write
// themselves into the cache when they go) and evicting them again, bucket
// by bucket, against the same files written and removed with plain stdio
// in the same run. Counters: tiles per second and bytes per second. Each
// store also saves "config.cfg", since it changes the disk total.
#include <benchmark/benchmark.h>
#include <stdlib.h>
#include <sys/stat.h>

#include <cstdint>
#include <cstdio>
#include <filesystem>
#include <string>
#include <vector>

#include "mapdata/cache/GDiskCache.h"
#include "mapdata/container/GMemQNodeFile.h"
#include "mapdata/cache/GOpenFileTable.h"

namespace {

constexpr uint32_t kTiles = 10000;
constexpr uint32_t kTileBytes = 2048;

// Level-14 node numbers along a row of tiles, as a panned view downloads them.
uint32_t tile_id(uint32_t i) { return (1u << 28) | ((5000 + i / 100) << 14) | (7000 + i % 100); }

std::vector<uint8_t> tile_bytes(uint32_t i) {
  std::vector<uint8_t> b(kTileBytes);
  for (uint32_t k = 0; k < kTileBytes; ++k) b[k] = static_cast<uint8_t>(i * 7 + k);
  return b;
}

// A cache in a fresh temporary directory, removed at the end.
struct BenchCache {
  BenchCache() {
    std::string pattern = (std::filesystem::temp_directory_path() / "zgeo-bench-XXXXXX").string();
    if (mkdtemp(pattern.data())) dir = pattern;
    root = std::u16string(dir.begin(), dir.end()) + u"/cache";
    files.set_memory_counter(&cache.memory_counter());
    cache.init(root.c_str(), 0, &files);
    cache.create_directories();
  }
  ~BenchCache() {
    cache.close();
    std::error_code ignored;
    std::filesystem::remove_all(dir, ignored);
  }

  void store_all(const std::vector<uint8_t>& bytes) {
    for (uint32_t i = 0; i < kTiles; ++i) {
      auto* file = new zcore::GMemQNodeFile(tile_id(i), &cache, true);
      file->add_reference();
      file->write(bytes.data(), kTileBytes);
      file->remove_reference();
    }
  }

  // The paths the cache uses, in the OS form.
  std::vector<std::string> paths() const {
    std::vector<std::string> out;
    for (uint32_t i = 0; i < kTiles; ++i) {
      const zcore::GString p = cache.make_tile_path(tile_id(i), u".cdt");
      out.emplace_back(p.to_narrow());
    }
    return out;
  }

  std::string dir;
  std::u16string root;
  zcore::GOpenFileTable files;
  zcore::GDiskCache cache;
};

// Runs body once per round and reports tiles and bytes per second; with
// refill, the cache's tiles are stored again (untimed) before each round.
template <class Body>
void rounds(benchmark::State& state, BenchCache& b, bool refill, Body body) {
  const auto bytes = tile_bytes(1);
  for (auto _ : state) {
    if (refill) {
      state.PauseTiming();
      b.store_all(bytes);
      state.ResumeTiming();
    }
    body();
  }
  state.counters["tiles/s"] = benchmark::Counter(double(kTiles), benchmark::Counter::kIsIterationInvariantRate);
  state.counters["bytes/s"] =
      benchmark::Counter(double(kTiles) * kTileBytes, benchmark::Counter::kIsIterationInvariantRate);
}

void BM_StoreTiles(benchmark::State& state) {
  BenchCache b;
  const auto bytes = tile_bytes(1);
  rounds(state, b, false, [&] { b.store_all(bytes); });  // replaces the previous round's files
}
BENCHMARK(BM_StoreTiles)->Unit(benchmark::kMillisecond);

void BM_StdioWriteReference(benchmark::State& state) {
  BenchCache b;
  const auto bytes = tile_bytes(1);
  const auto paths = b.paths();
  rounds(state, b, false, [&] {
    for (const std::string& p : paths) {
      FILE* f = std::fopen(p.c_str(), "wb");
      if (!f) continue;
      std::fwrite(bytes.data(), 1, kTileBytes, f);
      std::fclose(f);
    }
  });
}
BENCHMARK(BM_StdioWriteReference)->Unit(benchmark::kMillisecond);

void BM_EvictTiles(benchmark::State& state) {
  BenchCache b;
  rounds(state, b, true, [&] {
    for (int bucket = 0; bucket < 16; ++bucket) b.cache.evict();
  });
}
BENCHMARK(BM_EvictTiles)->Unit(benchmark::kMillisecond);

// The same files sized and removed by path, without listing folders.
void BM_StdioRemoveReference(benchmark::State& state) {
  BenchCache b;
  const auto paths = b.paths();
  uint64_t removed = 0;
  rounds(state, b, true, [&] {
    for (const std::string& p : paths) {
      struct stat st;
      const uint64_t size = ::stat(p.c_str(), &st) == 0 ? uint64_t(st.st_size) : 0;
      if (std::remove(p.c_str()) == 0) removed += size;
    }
  });
  benchmark::DoNotOptimize(removed);
}
BENCHMARK(BM_StdioRemoveReference)->Unit(benchmark::kMillisecond);

}  // namespace
