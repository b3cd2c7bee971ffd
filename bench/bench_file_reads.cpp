// GFile reads through the block cache. A 16-byte read that hits a cached
// block, against a plain pread of the same bytes of the same file in the
// same run; and reads that miss the block cache (each a new 8,192-byte
// block of a file of its own) from one thread and from four at once, where
// the threads only scale when the disk reads run outside the cache's lock.
#include <benchmark/benchmark.h>
#include <fcntl.h>
#include <stdlib.h>
#include <unistd.h>

#include <cstdint>
#include <filesystem>
#include <fstream>
#include <string>
#include <vector>

#include "common/files/GFile.h"
#include "common/files/GFileBlockCache.h"

namespace {

constexpr uint32_t kFileBytes = 8 << 20;  // 1,024 blocks
constexpr uint32_t kBlock = 8192;

struct Scratch {
  Scratch() {
    std::string pattern = (std::filesystem::temp_directory_path() / "zgeo-bench-XXXXXX").string();
    if (mkdtemp(pattern.data())) dir = pattern;
    std::vector<char> bytes(kFileBytes);
    for (uint32_t i = 0; i < kFileBytes; ++i) bytes[i] = static_cast<char>(i * 131 + (i >> 9));
    for (int f = 0; f < 4; ++f) {
      paths.push_back(dir + "/data" + std::to_string(f) + ".bin");
      std::ofstream(paths.back(), std::ios::binary).write(bytes.data(), bytes.size());
    }
  }
  ~Scratch() {
    std::error_code ignored;
    std::filesystem::remove_all(dir, ignored);
  }
  std::u16string u16(int f) const { return std::u16string(paths[f].begin(), paths[f].end()); }

  std::string dir;
  std::vector<std::string> paths;
};

Scratch& scratch() {
  static Scratch s;
  return s;
}

// Offsets inside the first two blocks, as a record walk reads them.
uint32_t offset_of(uint32_t i) { return (i * 472u) % (2 * kBlock - 16); }

void BM_CachedRead16(benchmark::State& state) {
  zcore::GFile file;
  if (file.open(scratch().u16(0).c_str(), zcore::GFile::kOpenReadOnly) != 0) {
    state.SkipWithError("open failed");
    return;
  }
  uint8_t buffer[16];
  uint32_t i = 0;
  for (auto _ : state) {
    file.seek(offset_of(i++), 0);
    file.read(buffer, 16);
    benchmark::DoNotOptimize(buffer);
  }
  state.SetItemsProcessed(state.iterations());
}
BENCHMARK(BM_CachedRead16);

void BM_Pread16(benchmark::State& state) {
  const int fd = ::open(scratch().paths[0].c_str(), O_RDONLY | O_CLOEXEC);
  uint8_t buffer[16];
  uint32_t i = 0;
  for (auto _ : state) {
    benchmark::DoNotOptimize(pread(fd, buffer, 16, offset_of(i++)));
    benchmark::DoNotOptimize(buffer);
  }
  ::close(fd);
  state.SetItemsProcessed(state.iterations());
}
BENCHMARK(BM_Pread16);

// Each thread walks its own file block by block, so every read misses the
// block cache (the pages are in the OS cache: the read itself is a copy).
void BM_ColdBlockReads(benchmark::State& state) {
  zcore::GFile file;
  if (file.open(scratch().u16(state.thread_index()).c_str(), zcore::GFile::kOpenReadOnly) != 0) {
    state.SkipWithError("open failed");
    return;
  }
  uint8_t buffer[16];
  uint32_t block = 0;
  for (auto _ : state) {
    file.seek((block++ % (kFileBytes / kBlock)) * kBlock + 100, 0);
    file.read(buffer, 16);
    benchmark::DoNotOptimize(buffer);
  }
  state.SetItemsProcessed(state.iterations());
}
BENCHMARK(BM_ColdBlockReads)->Threads(1)->Threads(4)->UseRealTime();

}  // namespace
