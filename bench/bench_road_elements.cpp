// Road-element look-ups on a dense written network (3 x 3 level-14 tiles,
// a 20 x 20 junction grid in each): loading the records of 1,000 ids against
// reading their polylines alone, and the nearest road element against a
// brute-force nearest over the decoded polylines.
#include <benchmark/benchmark.h>
#include <stdlib.h>

#include <cstdio>
#include <filesystem>
#include <random>
#include <string>
#include <vector>

#include "common/files/GFile.h"
#include "common/core/ProcessState.h"
#include "fixtures/ContainerWriter.h"
#include "fixtures/RoadNetworkWriter.h"
#include "mapdata/store/GMapDataManager.h"
#include "mapdata/roads/GSegmentGeometryReader.h"
#include "mapdata/roads/RoadElementLookups.h"

using namespace zcore;

namespace {

// Tile column and row of the network's first tile at level 14. A tile there spans 2^18 units, so
// shifting left by 18 gives the coordinates of its corner.
constexpr uint32_t kCol = 8000, kRow = 6000;

// Writes the network as a map file in a temporary directory and opens it through the manager, so
// the look-ups run over real stored packages. The attributes, segments and street info must all be
// in the tree before dataset() turns it into bytes, and the file is closed before it is opened for
// reading.
struct Fixture {
  Fixture() : net(zgeo_fixtures::RoadNetworkWriter::grid(kCol, kRow, 3, 20)) {
    std::string pattern = (std::filesystem::temp_directory_path() / "zgeo-bench-XXXXXX").string();
    if (mkdtemp(pattern.data())) dir = pattern;
    zgeo_fixtures::QNodeTree tree;
    net.write_attributes(tree);
    net.write_segments(tree);
    net.write_street_info(tree);
    const auto bytes = zgeo_fixtures::ContainerWriter::dataset(zgeo_fixtures::RoadNetworkWriter::header_body(), tree);
    const std::string path = dir + "/map.cdt";
    std::FILE* f = std::fopen(path.c_str(), "wb");
    std::fwrite(bytes.data(), 1, bytes.size(), f);
    std::fclose(f);
    auto* file = new GFile;
    const std::u16string wpath(path.begin(), path.end());
    file->open(wpath.c_str(), GFile::kOpenReadOnly);
    const std::string root = dir + "/cache";
    manager.init(file, std::u16string(root.begin(), root.end()).c_str(), 0);
    for (const auto& r : net.roads()) {
      // The ids stop at 1000, the load measured below, while the polylines of all roads are kept,
      // because the brute-force search must cover the whole network to be a fair reference.
      if (ids.size() < 1000) ids.push_back(r.id);
      polylines.push_back(r.points);
    }
    std::mt19937 rng(7);
    // 3 << 18 is 786432, the side of the three-tile square, so the 256 positions fall within the
    // network or on its edge.
    std::uniform_int_distribution<uint32_t> d(0, 3u << 18);
    for (int i = 0; i < 256; ++i) positions.push_back({(kCol << 18) + d(rng), (kRow << 18) + d(rng)});
  }
  ~Fixture() {
    manager.shutdown();
    std::error_code ec;
    std::filesystem::remove_all(dir, ec);
  }
  zgeo_fixtures::RoadNetworkWriter net;
  std::string dir;
  GMapDataManager manager;
  GVector<ElementId> ids;
  std::vector<std::vector<PackedGeoCoordinate>> polylines;
  std::vector<PackedGeoCoordinate> positions;
};

// Built at the first call and shared by the benchmarks; each calls it ahead of its loop, so
// writing and opening the map is not timed.
Fixture& fixture() {
  static Fixture* f = new Fixture;
  return *f;
}

// The argument, 0 or 1, is handed on as the last flag of load_road_elements, and the result vector
// starts empty in each iteration.
void BM_LoadRoadElements1000(benchmark::State& state) {
  Fixture& f = fixture();
  for (auto _ : state) {
    GVector<GRoadElement> v;
    benchmark::DoNotOptimize(load_road_elements(&f.manager, f.ids, v, state.range(0) != 0));
    benchmark::DoNotOptimize(v.size());
  }
  state.SetItemsProcessed(state.iterations() * f.ids.size());
}

// Reference: the same 1,000 polylines through the geometry walker alone.
void BM_GeometryOnly1000(benchmark::State& state) {
  Fixture& f = fixture();
  // The reader and the point vector live across iterations, so their setup is not measured and
  // whatever the reader keeps between calls carries over.
  GSegmentGeometryReader reader(&f.manager);
  GVector<PackedGeoCoordinate> pts;
  for (auto _ : state) {
    for (const ElementId& id : f.ids) benchmark::DoNotOptimize(reader.get_points(id, pts, nullptr));
  }
  state.SetItemsProcessed(state.iterations() * f.ids.size());
}

void BM_FindNearestRoadElement(benchmark::State& state) {
  Fixture& f = fixture();
  size_t i = 0;
  for (auto _ : state) {
    ElementId out;
    uint32_t along = 0, side = 0;
    const PackedGeoCoordinate& p = f.positions[i++ % f.positions.size()];
    // Argument 0 passes null for along and side, argument 1 requests both; comparing the two runs
    // shows what these outputs cost.
    benchmark::DoNotOptimize(find_nearest_road_element(&f.manager, p, 0x1FF, out, state.range(0) ? &along : nullptr,
                                                       state.range(0) ? &side : nullptr));
  }
}

// Reference: the nearest over every decoded polyline of the network.
void BM_BruteForceNearest(benchmark::State& state) {
  Fixture& f = fixture();
  size_t i = 0;
  std::vector<PackedGeoCoordinate> rel;
  for (auto _ : state) {
    const PackedGeoCoordinate& p = f.positions[i++ % f.positions.size()];
    // Starts afresh for each position, so a near hit for the previous point cannot hide the roads
    // of this one.
    uint32_t best = 0x7FFFFFFF;
    size_t best_index = 0;
    for (size_t k = 0; k < f.polylines.size(); ++k) {
      const auto& line = f.polylines[k];
      rel.resize(line.size());
      // Moves the line so that the position is the origin, as the relative search expects. Points
      // west or north wrap as unsigned values, and keep the right difference when read as signed.
      // This copying is part of the measured time.
      for (size_t j = 0; j < line.size(); ++j) rel[j] = {line[j].x - p.x, line[j].y - p.y};
      if (nearest_on_relative_polyline(rel.data(), rel.size(), best, nullptr, nullptr)) best_index = k;
    }
    benchmark::DoNotOptimize(best_index);
  }
}

}  // namespace

BENCHMARK(BM_LoadRoadElements1000)->Arg(0)->Arg(1)->Unit(benchmark::kMillisecond);
BENCHMARK(BM_GeometryOnly1000)->Unit(benchmark::kMillisecond);
BENCHMARK(BM_FindNearestRoadElement)->Arg(0)->Arg(1)->Unit(benchmark::kMicrosecond);
BENCHMARK(BM_BruteForceNearest)->Unit(benchmark::kMicrosecond);
