// The map-data manager over a written container of 10,000 or 100,000
// level-14 nodes (a block 100 or 316 nodes wide, one 64-byte package each),
// looking every node up once per round:
//   cold: a manager freshly initialised for the round (its record cache
//     empty, the container file's blocks not cached), against a plain
//     pread of each node's record head and package body, at the offsets
//     the writer reported, in the same order;
//   warm: every record and package already cached, against a
//     std::unordered_map lookup of the same keys reaching the same bytes.
// Counters: nodes per second; records read per round for the cold runs.
// A manual clock that never moves keeps the record cache's trim from
// running, so the warm runs measure hits only.
#include <benchmark/benchmark.h>
#include <fcntl.h>
#include <stdlib.h>
#include <unistd.h>

#include <cmath>
#include <cstdint>
#include <cstdio>
#include <filesystem>
#include <map>
#include <memory>
#include <string>
#include <unordered_map>
#include <vector>

#include "common/time/Clock.h"
#include "common/files/GFile.h"
#include "common/geometry/Qnr.h"
#include "fixtures/ContainerWriter.h"
#include "fixtures/HeaderWriter.h"
#include "mapdata/store/GMapDataManager.h"
#include "mapdata/store/GPackageRef.h"

namespace {

using zgeo_fixtures::Bytes;

constexpr uint32_t kPackage = 53;
constexpr uint32_t kBodyBytes = 64;

// The i-th node of a block `side` nodes wide.
uint32_t node(uint32_t i, uint32_t side) { return zcore::qnr_make(8800 + i % side, 5400 + i / side, 14); }

// The container of n nodes in a temporary folder, with the offsets of its
// records.
struct Container {
  explicit Container(uint32_t n) : nodes(n), side(static_cast<uint32_t>(std::ceil(std::sqrt(double(n))))) {
    std::string pattern = (std::filesystem::temp_directory_path() / "zgeo-bench-XXXXXX").string();
    if (mkdtemp(pattern.data())) dir = pattern;
    zgeo_fixtures::QNodeTree tree;
    for (uint32_t i = 0; i < nodes; ++i) {
      Bytes body(kBodyBytes);
      for (uint32_t k = 0; k < kBodyBytes; ++k) body[k] = static_cast<uint8_t>(i + k);
      tree.node(node(i)).add(kPackage, std::move(body));
      keys.push_back(node(i));
    }
    zgeo_fixtures::HeaderWriter header;
    header.format_version(50000).package_table({{kPackage, 14, 0, 0xFF}, {21, 10, 0, 0}});
    const Bytes bytes = zgeo_fixtures::ContainerWriter::dataset(header.body(), tree, &offsets);
    path = dir + "/map.cdt";
    std::FILE* f = std::fopen(path.c_str(), "wb");
    std::fwrite(bytes.data(), 1, bytes.size(), f);
    std::fclose(f);
  }
  ~Container() {
    std::error_code ignored;
    std::filesystem::remove_all(dir, ignored);
  }

  // A manager over the container, with the cache under the folder.
  void open(zcore::GMapDataManager& manager) const {
    auto* file = new zcore::GFile;
    file->open(std::u16string(path.begin(), path.end()).c_str(), zcore::GFile::kOpenReadOnly);
    const std::string root = dir + "/cache";
    manager.init(file, std::u16string(root.begin(), root.end()).c_str(), 0);
  }

  uint32_t node(uint32_t i) const { return ::node(i, side); }

  uint32_t nodes;
  uint32_t side;
  std::vector<uint32_t> keys;  // the qnr of every node, in lookup order
  std::string dir;
  std::string path;
  zgeo_fixtures::RecordOffsets offsets;
};

// One container per node count, written once for the run.
const Container& container(uint32_t n) {
  static std::map<uint32_t, std::unique_ptr<Container>> containers;
  std::unique_ptr<Container>& c = containers[n];
  if (!c) c = std::make_unique<Container>(n);
  return *c;
}

// A clock that never moves, installed for one benchmark.
struct StillClock {
  StillClock() : scoped(clock) {}
  zcore::ManualClock clock{0};  // at 0 the first trim is never due
  zcore::ScopedClock scoped;
};

// Every node once: its record, or its package's first byte.
uint64_t look_up_all(zcore::GMapDataManager& manager, const Container& c, bool packages) {
  uint64_t sum = 0;
  for (uint32_t qnr : c.keys) {
    if (packages) {
      zcore::GPackageRef ref;
      if (manager.get_package(qnr, kPackage, ref) == 0) sum += ref.data()[0];
    } else {
      sum += manager.find_qnode(qnr);
    }
  }
  return sum;
}

void cold_rounds(benchmark::State& state, bool packages) {
  const Container& c = container(static_cast<uint32_t>(state.range(0)));
  StillClock still;
  uint64_t sum = 0;
  for (auto _ : state) {
    state.PauseTiming();
    auto* manager = new zcore::GMapDataManager;
    c.open(*manager);
    state.ResumeTiming();
    sum += look_up_all(*manager, c, packages);
    state.PauseTiming();
    state.counters["records"] = manager->disk_cache().record_count();
    delete manager;
    state.ResumeTiming();
  }
  benchmark::DoNotOptimize(sum);
  state.SetItemsProcessed(static_cast<int64_t>(state.iterations()) * c.nodes);
}

void BM_ColdFindQNode(benchmark::State& state) { cold_rounds(state, false); }
void BM_ColdGetPackage(benchmark::State& state) { cold_rounds(state, true); }

// The same bytes read with pread: each node's head (128 bytes at most,
// as the record reader takes it), and for packages also its body.
void cold_pread(benchmark::State& state, bool packages) {
  const Container& c = container(static_cast<uint32_t>(state.range(0)));
  std::vector<uint32_t> offsets;
  for (uint32_t qnr : c.keys) offsets.push_back(c.offsets.at(qnr));
  uint8_t head[128];
  uint8_t body[kBodyBytes];
  uint64_t sum = 0;
  for (auto _ : state) {
    state.PauseTiming();
    const int fd = ::open(c.path.c_str(), O_RDONLY);
    state.ResumeTiming();
    for (uint32_t off : offsets) {
      sum += static_cast<uint64_t>(::pread(fd, head, sizeof head, off));
      // One package: child mask 0, flags 1, one mask word, one size code.
      if (packages) sum += static_cast<uint64_t>(::pread(fd, body, kBodyBytes, off + 7)) + body[0];
    }
    state.PauseTiming();
    ::close(fd);
    state.ResumeTiming();
  }
  benchmark::DoNotOptimize(sum);
  state.SetItemsProcessed(static_cast<int64_t>(state.iterations()) * c.nodes);
}

void BM_ColdPreadHeads(benchmark::State& state) { cold_pread(state, false); }
void BM_ColdPreadHeadsAndBodies(benchmark::State& state) { cold_pread(state, true); }

void warm_rounds(benchmark::State& state, bool packages) {
  const Container& c = container(static_cast<uint32_t>(state.range(0)));
  StillClock still;
  zcore::GMapDataManager manager;
  c.open(manager);
  look_up_all(manager, c, true);
  uint64_t sum = 0;
  for (auto _ : state) {
    sum += look_up_all(manager, c, packages);
  }
  benchmark::DoNotOptimize(sum);
  state.counters["records"] = manager.disk_cache().record_count();
  state.SetItemsProcessed(static_cast<int64_t>(state.iterations()) * c.nodes);
}

void BM_WarmFindQNode(benchmark::State& state) { warm_rounds(state, false); }
void BM_WarmGetPackage(benchmark::State& state) { warm_rounds(state, true); }

// The same keys in a std::unordered_map of (qnr, package) to the bytes.
void BM_WarmUnorderedMap(benchmark::State& state) {
  const Container& c = container(static_cast<uint32_t>(state.range(0)));
  std::unordered_map<uint64_t, std::vector<uint8_t>> map;
  for (uint32_t i = 0; i < c.nodes; ++i) {
    std::vector<uint8_t> body(kBodyBytes);
    for (uint32_t k = 0; k < kBodyBytes; ++k) body[k] = static_cast<uint8_t>(i + k);
    map.emplace(uint64_t{c.keys[i]} << 8 | kPackage, std::move(body));
  }
  uint64_t sum = 0;
  for (auto _ : state) {
    for (uint32_t qnr : c.keys) {
      const auto it = map.find(uint64_t{qnr} << 8 | kPackage);
      if (it != map.end()) sum += it->second[0];
    }
  }
  benchmark::DoNotOptimize(sum);
  state.SetItemsProcessed(static_cast<int64_t>(state.iterations()) * c.nodes);
}

}  // namespace

BENCHMARK(BM_ColdFindQNode)->Arg(10000)->Arg(100000)->Unit(benchmark::kMillisecond);
BENCHMARK(BM_ColdPreadHeads)->Arg(10000)->Arg(100000)->Unit(benchmark::kMillisecond);
BENCHMARK(BM_ColdGetPackage)->Arg(10000)->Arg(100000)->Unit(benchmark::kMillisecond);
BENCHMARK(BM_ColdPreadHeadsAndBodies)->Arg(10000)->Arg(100000)->Unit(benchmark::kMillisecond);
BENCHMARK(BM_WarmFindQNode)->Arg(10000)->Arg(100000)->Unit(benchmark::kMicrosecond);
BENCHMARK(BM_WarmGetPackage)->Arg(10000)->Arg(100000)->Unit(benchmark::kMicrosecond);
BENCHMARK(BM_WarmUnorderedMap)->Arg(10000)->Arg(100000)->Unit(benchmark::kMicrosecond);
