// The sample-data builder on the Monaco extract: the whole conversion (read,
// split, cut, encode, write; roads and areas) against reading the extract
// alone with libosmium in the same run, and the area pass alone. Counter peak_rss_mb: the process's peak
// resident memory after the runs.
#include <benchmark/benchmark.h>
#include <stdlib.h>
#include <sys/resource.h>

#include <filesystem>
#include <string>

#include "osm2cdt/AreaMapping.h"
#include "osm2cdt/Osm2Cdt.h"
#include "osm2cdt/OsmAreas.h"
#include "osm2cdt/OsmReader.h"

namespace {

std::string monaco() { return std::string(ZGEO_SHARED_DATA_DIR) + "/osm/monaco.osm.pbf"; }

double peak_rss_mb() {
  rusage usage{};
  getrusage(RUSAGE_SELF, &usage);
  return usage.ru_maxrss / 1024.0;
}

void BM_ReadExtract(benchmark::State& state) {
  if (!std::filesystem::exists(monaco())) return state.SkipWithError("no shared data (monaco.osm.pbf)");
  for (auto _ : state) benchmark::DoNotOptimize(zgeo_osm::read_osm_file(monaco()).ways.size());
  state.counters["peak_rss_mb"] = peak_rss_mb();
}
BENCHMARK(BM_ReadExtract)->Unit(benchmark::kMillisecond);

// The area pass alone: areas assembled and coastline and waterways kept.
void BM_ReadAreas(benchmark::State& state) {
  if (!std::filesystem::exists(monaco())) return state.SkipWithError("no shared data (monaco.osm.pbf)");
  for (auto _ : state) {
    benchmark::DoNotOptimize(zgeo_osm::read_osm_areas(
        monaco(), zgeo_osm::area_keys(), [](const zgeo_osm::TagSource& t) { return !zgeo_osm::map_area(t).empty(); },
        [](const zgeo_osm::TagSource& t) { return zgeo_osm::is_coastline(t) || !zgeo_osm::map_waterway(t).empty(); })
                                 .areas.size());
  }
}
BENCHMARK(BM_ReadAreas)->Unit(benchmark::kMillisecond);

void BM_ConvertMonaco(benchmark::State& state) {
  if (!std::filesystem::exists(monaco())) return state.SkipWithError("no shared data (monaco.osm.pbf)");
  zgeo_osm::ConvertOptions options;
  options.input = monaco();
  options.output = (std::filesystem::temp_directory_path() / "zgeo-bench-monaco.cdt").string();
  uint64_t bytes = 0;
  for (auto _ : state) bytes = zgeo_osm::convert_osm(options).bytes;
  std::filesystem::remove(options.output);
  state.counters["container_bytes"] = static_cast<double>(bytes);
  state.counters["peak_rss_mb"] = peak_rss_mb();
}
BENCHMARK(BM_ConvertMonaco)->Unit(benchmark::kMillisecond);

}  // namespace
