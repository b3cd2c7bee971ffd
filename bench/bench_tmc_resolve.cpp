// TMC location resolution through the message source: 1,000 written
// locations (one road element each, over a dense 3 x 3 tile network) and
// every TMC location of the north-bayreuth extract converted at start-up
// (skipped without the shared data), cold (a new source: index and table
// decoders loading) and warm (the same source, unresolved messages),
// against load_road_elements of the same ids, one location's ids per call,
// in the same run.
#include <benchmark/benchmark.h>
#include <stdlib.h>

#include <cstdio>
#include <filesystem>
#include <map>
#include <memory>
#include <string>
#include <vector>

#include "common/files/GFile.h"
#include "common/geometry/Qnr.h"
#include "ConvertedExtract.h"
#include "fixtures/ContainerWriter.h"
#include "fixtures/RoadNetworkWriter.h"
#include "fixtures/TmcIndexWriter.h"
#include "fixtures/TmcTableWriter.h"
#include "mapdata/areas/GGeoArea_bbox.h"
#include "mapdata/roads/RoadElementLookups.h"
#include "mapdata/store/GMapDataManager.h"
#include "osm2cdt/OsmReader.h"
#include "osm2cdt/TmcPackages.h"
#include "traffic/source/TMCMessageSource.h"

using namespace zcore;

namespace {

// Column and row of the grid's first tile at level 14. A tile there is 1 << 18 units wide, so
// shifting a column or row left by 18 gives the coordinate of its edge.
constexpr uint32_t kCol = 8000, kRow = 6000;

// mkdtemp fills in the X's of pattern in place, so the same string is the new directory's path
// afterwards. An empty string means that no directory was made.
std::string scratch_dir() {
  std::string pattern = (std::filesystem::temp_directory_path() / "zgeo-bench-XXXXXX").string();
  return mkdtemp(pattern.data()) ? pattern : "";
}

// A dataset, its area, the messages to resolve and the ids each resolves to.
struct Case {
  std::string dir;
  // Declared before manager, so it is destroyed after it: the converted files' owner outlives the
  // manager that has them open.
  std::unique_ptr<ConvertedExtract> extract;  // the converted extract, when it is one
  GMapDataManager manager;
  GGeoArea_bbox area;
  std::vector<TMCMessage> messages;
  std::vector<GVector<ElementId>> ids;
  bool ok = false;

  ~Case() {
    // The manager is shut down before its directory is deleted. dir stays empty for the converted
    // extract, so nothing is removed here in that case.
    manager.shutdown();
    std::error_code ec;
    if (!dir.empty()) std::filesystem::remove_all(dir, ec);
  }
  // Resolves every message once to learn its ids.
  void learn_ids() {
    // Each message is copied because resolve_location stores the elements in the message it is
    // given, and the benchmarks need the originals unresolved. The status is not checked, so ids
    // gets one entry per message, in the same order, whether or not it resolved.
    TMCMessageSource source(&manager, nullptr, 0, 0);
    for (TMCMessage m : messages) {
      source.resolve_location(m, area, nullptr);
      ids.push_back(m.get_elements());
    }
  }
};

// Builds the dataset in memory, writes it as one container file and opens that. Each road becomes
// one location in the table of its own tile, and a single index lists the locations of all these
// tiles.
std::unique_ptr<Case> written_case() {
  auto c = std::make_unique<Case>();
  c->dir = scratch_dir();
  const auto net = zgeo_fixtures::RoadNetworkWriter::grid(kCol, kRow, 3, 20);
  zgeo_fixtures::QNodeTree tree;
  net.write_attributes(tree);
  net.write_segments(tree);
  net.write_street_info(tree);
  std::map<uint32_t, zgeo_fixtures::TmcTableSpec> tables;
  zgeo_fixtures::TmcIndexSpec index;
  index.tables = {{13, 1}};
  std::map<uint32_t, zgeo_fixtures::TmcIndexBlock> blocks;
  uint32_t location = 1;
  for (const auto& road : net.roads()) {
    // Caps the case at 1,000 locations, numbered from 1, which also keeps the uint16_t cast below
    // lossless.
    if (location > 1000) break;
    zgeo_fixtures::TmcTableSpec& t = tables[road.id.qnr];
    t.tables = {{13, 1}};
    t.segments.push_back(road.id);
    // The road was pushed just above, so size() - 1 is its index in this tile's segment list: the
    // third road of a tile gets 2. The push has to stay ahead of this line.
    t.locations.push_back({0, location, zgeo_fixtures::TmcNeighbour{location + 1, {}}, std::nullopt,
                           {{static_cast<uint32_t>(t.segments.size() - 1), 0, 3}}});
    blocks[road.id.qnr].qnr = road.id.qnr;
    blocks[road.id.qnr].entries.push_back({location, 0});
    c->messages.push_back(TMCMessage::at_location(13, 1, static_cast<uint16_t>(location), 0, 1));
    ++location;
  }
  for (const auto& [qnr, t] : tables) tree.node(qnr).add(32, zgeo_fixtures::tmc_table_package(t));
  // The map iterates by key, so the blocks go into the index in ascending qnr order.
  for (auto& [qnr, b] : blocks) index.blocks.push_back(b);
  // The index hangs on the level 10 node above the grid. Four levels up divides by 16: columns
  // 8000 to 8002 all give 500 and rows 6000 to 6002 all give 375, so one node covers the nine
  // tiles.
  tree.node(qnr_to_level(qnr_make(kCol, kRow, 14), 10)).add(76, zgeo_fixtures::tmc_index_package(index));
  // The header must describe the road packages and the TMC packages alike, so the two tables are
  // joined before it is written.
  auto packages = zgeo_fixtures::RoadNetworkWriter::package_table();
  for (const auto& e : zgeo_osm::tmc_package_table()) packages.push_back(e);
  zgeo_fixtures::HeaderWriter header;
  header.format_version(zgeo_fixtures::RoadNetworkWriter::kFormatVersion).package_table(packages);
  header.u8(16, static_cast<uint8_t>(zgeo_fixtures::RoadNetworkWriter::kAttrVersion));
  header.tmc_direction_option(1);
  const auto bytes = zgeo_fixtures::ContainerWriter::dataset(header.body(), tree);
  const std::string path = c->dir + "/map.cdt";
  std::FILE* f = std::fopen(path.c_str(), "wb");
  std::fwrite(bytes.data(), 1, bytes.size(), f);
  std::fclose(f);
  c->ok = ConvertedExtract::open(c->manager, path, c->dir);
  // Leaves a margin of one tile around the network: columns 8000 to 8002 are in use, and the box
  // runs from the left edge of 7999 to the left edge of 8004.
  c->area = GGeoArea_bbox((kCol - 1) << 18, (kRow - 1) << 18, (kCol + 4) << 18, (kRow + 4) << 18);
  c->learn_ids();
  return c;
}

std::unique_ptr<Case> bayreuth_case() {
  auto c = std::make_unique<Case>();
  c->extract = std::make_unique<ConvertedExtract>("north-bayreuth.osm.gz", ConvertedExtract::kConvertOnly);
  // Returning here leaves ok false, which the benchmarks report as a skip.
  if (!c->extract->ready) return c;
  const std::string& input = c->extract->input;
  // The messages come from the OSM input itself, while the dataset opened below is the output
  // converted from it.
  const zgeo_osm::OsmExtract extract = zgeo_osm::read_osm_file(input);
  for (const zgeo_osm::OsmTmcPoint& t : extract.tmc) {
    const uint8_t direction = t.direction == zgeo_osm::OsmTmcPoint::kNegative ? 1 : 0;
    c->messages.push_back(TMCMessage::at_location(0xFF, static_cast<uint16_t>(t.table), static_cast<uint16_t>(t.location), direction, 1));
  }
  c->ok = ConvertedExtract::open(c->manager, c->extract->output, c->extract->dir);
  // The bounds come as a corner with a width and height, but the area takes two opposite corners.
  const GGeoRect r = c->manager.dataset_bounds(0);
  c->area = GGeoArea_bbox(r.x, r.y, r.x + r.width, r.y + r.height);
  c->learn_ids();
  return c;
}

// Built on the first call and kept until exit, so the benchmarks of this dataset share one case,
// and the repeated calls Google Benchmark makes to settle the iteration count do not rebuild it.
// The building happens before the timed loop.
Case& written() {
  static std::unique_ptr<Case> c = written_case();
  return *c;
}
Case& bayreuth() {
  static std::unique_ptr<Case> c = bayreuth_case();
  return *c;
}

void resolve_all(benchmark::State& state, Case& c, bool cold) {
  if (!c.ok) {
    state.SkipWithError("no dataset (north-bayreuth needs the shared data)");
    return;
  }
  // A warm run keeps this source for the whole loop, so its first pass still includes the loading
  // that later passes are spared.
  auto source = std::make_unique<TMCMessageSource>(&c.manager, nullptr, 0, 0);
  int64_t resolved = 0;
  for (auto _ : state) {
    if (cold) {
      state.PauseTiming();
      // Making the new source and destroying the old one both fall in the pause. Only the source
      // is renewed: c.manager, with whatever it holds, carries over from one iteration to the
      // next.
      source = std::make_unique<TMCMessageSource>(&c.manager, nullptr, 0, 0);
      state.ResumeTiming();
    }
    for (const TMCMessage& original : c.messages) {
      // A fresh copy keeps the original unresolved for the next pass. The copying is part of the
      // measured time.
      TMCMessage m = original;
      resolved += source->resolve_location(m, c.area, nullptr) == 0;
    }
  }
  state.SetItemsProcessed(state.iterations() * static_cast<int64_t>(c.messages.size()));
  // Averages over the iterations, so the counter reads as messages resolved per pass: 50,000
  // successes in 50 iterations show as 1,000.
  state.counters["resolved"] = static_cast<double>(resolved) / static_cast<double>(state.iterations());
}

void load_all(benchmark::State& state, Case& c) {
  if (!c.ok) {
    state.SkipWithError("no dataset (north-bayreuth needs the shared data)");
    return;
  }
  for (auto _ : state) {
    for (const GVector<ElementId>& ids : c.ids) {
      // A new vector per call, so no call profits from elements or capacity left by the one
      // before.
      GVector<GRoadElement> v;
      benchmark::DoNotOptimize(load_road_elements(&c.manager, ids, v, false));
    }
  }
  state.SetItemsProcessed(state.iterations() * static_cast<int64_t>(c.ids.size()));
}

void BM_ResolveWrittenCold(benchmark::State& state) { resolve_all(state, written(), true); }
void BM_ResolveWrittenWarm(benchmark::State& state) { resolve_all(state, written(), false); }
void BM_LoadRoadElementsWritten(benchmark::State& state) { load_all(state, written()); }
void BM_ResolveBayreuthCold(benchmark::State& state) { resolve_all(state, bayreuth(), true); }
void BM_ResolveBayreuthWarm(benchmark::State& state) { resolve_all(state, bayreuth(), false); }
void BM_LoadRoadElementsBayreuth(benchmark::State& state) { load_all(state, bayreuth()); }

}  // namespace

BENCHMARK(BM_ResolveWrittenCold)->Unit(benchmark::kMillisecond);
BENCHMARK(BM_ResolveWrittenWarm)->Unit(benchmark::kMillisecond);
BENCHMARK(BM_LoadRoadElementsWritten)->Unit(benchmark::kMillisecond);
BENCHMARK(BM_ResolveBayreuthCold)->Unit(benchmark::kMicrosecond);
BENCHMARK(BM_ResolveBayreuthWarm)->Unit(benchmark::kMicrosecond);
BENCHMARK(BM_LoadRoadElementsBayreuth)->Unit(benchmark::kMicrosecond);
