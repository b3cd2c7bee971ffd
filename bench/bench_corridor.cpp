// The corridor generator per quad of converted north-bayreuth beside the
// junction-table load of the same quad, and the quad search per route pair
// of the three converted extracts beside a plain Dijkstra search over the
// same crossing graph flattened into arrays. The corridor file's size per
// extract is a counter.
#include <benchmark/benchmark.h>

#include <cstdlib>
#include <filesystem>
#include <fstream>
#include <map>
#include <memory>
#include <queue>
#include <sstream>
#include <string>
#include <vector>

#include "common/core/ProcessState.h"
#include "common/files/GFile.h"
#include "common/geometry/Qnr.h"
#include "fixtures/QuadRouteGenerator.h"
#include "mapdata/roads/GSegIdMap.h"
#include "mapdata/store/GMapDataManager.h"
#include "osm2cdt/Osm2Cdt.h"
#include "routing/corridor/QuadRouting.h"

namespace {

const char* const kNames[] = {"monaco", "andorra", "north-bayreuth"};
const char* const kFiles[] = {"monaco.osm.pbf", "andorra.osm.pbf", "north-bayreuth.osm.gz"};

std::u16string widen(const std::string& s) { return std::u16string(s.begin(), s.end()); }

// Crossing graph of a corridor table in arrays: node = (quad, entry byte).
struct FlatGraph {
  std::map<std::pair<uint32_t, uint32_t>, uint32_t> ids;
  std::vector<uint32_t> quad;
  std::vector<uint32_t> first;  // edges of node i: first[i] .. first[i + 1]
  std::vector<uint32_t> to, cost;
  uint32_t id(uint32_t q, uint32_t e) {
    auto [it, fresh] = ids.emplace(std::make_pair(q, e), static_cast<uint32_t>(quad.size()));
    if (fresh) quad.push_back(q);
    return it->second;
  }
};

struct Loaded {
  std::string dir;
  std::unique_ptr<zcore::GMapDataManager> manager;
  zcore::QuadRouteTable table;
  uint64_t file_bytes = 0;
  std::vector<std::pair<uint32_t, uint32_t>> pairs;  // start and target quads with a corridor
  std::vector<uint32_t> record_quads;                // quads with a graph
  FlatGraph flat;
};

uint32_t neighbour(uint32_t qnr, uint32_t side) {
  uint32_t x = 0, y = 0;
  zcore::qnr_split(qnr, x, y);
  const int dx[4] = {1, 0, -1, 0}, dy[4] = {0, 1, 0, -1};
  return zcore::qnr_make(x + dx[side], y + dy[side], 14);
}

void flatten(Loaded& l) {
  zcore::QuadRouting q(nullptr, &l.table);
  std::vector<std::vector<std::pair<uint32_t, uint32_t>>> edges;
  for (uint32_t qnr : l.record_quads) {
    uint32_t n = 0;
    const uint8_t* r = q.get_quad_record(qnr & 0x3FFF, qnr >> 14 & 0x3FFF, &n);
    if (!r || r[0] == 0xFF) continue;
    uint32_t at = 0;
    for (uint32_t side = 0; side < 4; ++side) {
      const uint32_t count = r[at++];
      for (uint32_t k = 0; k < count; ++k) {
        const uint32_t from = l.flat.id(qnr, side << 5 | k);
        if (edges.size() <= from) edges.resize(from + 1);
        const uint8_t e = r[at];
        if (e == 0x80) {
          ++at;
          continue;
        }
        uint32_t exits = 1;
        if (e >= 0xC0) exits = e & 0x3F, ++at;
        for (uint32_t x = 0; x < exits; ++x) {
          uint8_t flags = 0;
          if (r[at] >= 0xA0) flags = r[at++] & 15;
          const uint8_t code = r[at], c = r[at + 1];
          at += 2;
          const uint32_t exit_side = (side + (code >> 5 & 3)) & 3;
          const uint32_t to = l.flat.id(neighbour(qnr, exit_side), ((exit_side + 2) & 3) << 5 | (code & 31));
          if (edges.size() <= to) edges.resize(to + 1);
          edges[from].push_back({to, (flags & 8) ? 500u : (flags & 2) ? 50u : c});
        }
      }
    }
  }
  edges.resize(l.flat.quad.size());
  l.flat.first.push_back(0);
  for (const auto& list : edges) {
    for (const auto& [to, c] : list) {
      l.flat.to.push_back(to);
      l.flat.cost.push_back(c);
    }
    l.flat.first.push_back(static_cast<uint32_t>(l.flat.to.size()));
  }
}

// The converted extracts, their folders removed at exit.
struct LoadedCache {
  std::map<uint32_t, std::unique_ptr<Loaded>> loaded;
  ~LoadedCache() {
    for (auto& [which, l] : loaded) {
      l->manager->shutdown();
      std::error_code ec;
      std::filesystem::remove_all(l->dir, ec);
    }
  }
};

Loaded* load(uint32_t which) {
  static LoadedCache loaded_cache;
  auto& cache = loaded_cache.loaded;
  if (auto it = cache.find(which); it != cache.end()) return it->second.get();
  const std::string input = std::string(ZGEO_SHARED_DATA_DIR) + "/osm/" + kFiles[which];
  if (!std::filesystem::exists(input)) return nullptr;
  auto l = std::make_unique<Loaded>();
  l->dir = (std::filesystem::temp_directory_path() / ("zgeo-bench-corridor-" + std::to_string(getpid()) + "-" +
                                                       kNames[which])).string();
  std::filesystem::create_directories(l->dir);
  zgeo_osm::ConvertOptions options;
  options.input = input;
  options.output = l->dir + "/map.cdt";
  options.quadroute = l->dir + "/quadroute.dat";
  const zgeo_osm::ConvertSummary summary = zgeo_osm::convert_osm(options);
  l->file_bytes = summary.quadroute.bytes;
  std::ifstream in(options.quadroute, std::ios::binary);
  const std::vector<uint8_t> bytes{std::istreambuf_iterator<char>(in), std::istreambuf_iterator<char>()};
  l->table.parse(bytes.data(), bytes.size());
  l->manager = std::make_unique<zcore::GMapDataManager>();
  auto* file = new zcore::GFile;
  file->open(widen(options.output).c_str(), zcore::GFile::kOpenReadOnly);
  l->manager->init(file, widen(l->dir + "/cache").c_str(), 0);
  l->manager->set_online(false);
  const zcore::GGeoRect r = l->manager->dataset_bounds(0);
  const zgeo_fixtures::QuadBox box = zgeo_fixtures::quad_box(r.x, r.y, r.width, r.height);
  for (uint32_t y = box.y0; y <= box.y1; ++y)
    for (uint32_t x = box.x0; x <= box.x1; ++x) {
      zgeo_fixtures::QuadRecordSpec spec;
      if (zgeo_fixtures::generate_quad_record(*l->manager, x, y, spec, nullptr))
        l->record_quads.push_back(zcore::qnr_make(x, y, 14));
    }
  std::ifstream pairs(std::string(ZGEO_SHARED_DATA_DIR) + "/pairs/pairs-" + kNames[which] + ".csv");
  std::string line;
  std::getline(pairs, line);
  while (std::getline(pairs, line)) {
    double v[4] = {};
    std::stringstream fields(line);
    std::string f;
    for (double& d : v)
      if (std::getline(fields, f, ',')) d = std::atof(f.c_str());
    const auto quad = [](double lat, double lon) {
      return zcore::qnr_from_point(zcore::PackedGeoCoordinate::from_packed(zcore::packed_from_degrees(lat, lon)), 14);
    };
    const uint32_t s = quad(v[0], v[1]), t = quad(v[2], v[3]);
    zcore::QuadRouting q(l->manager.get(), &l->table);
    zcore::GVector<uint32_t> corridor;
    if (q.route({}, {}, s, t, 0, 0, corridor, nullptr, nullptr) == 0) l->pairs.push_back({s, t});
  }
  flatten(*l);
  Loaded* out = l.get();
  cache[which] = std::move(l);
  return out;
}

void BM_GeneratorPerQuad(benchmark::State& state) {
  Loaded* l = load(2);
  if (!l || l->record_quads.empty()) return state.SkipWithError("no converted north-bayreuth");
  size_t i = 0;
  for (auto _ : state) {
    const uint32_t qnr = l->record_quads[i++ % l->record_quads.size()];
    zgeo_fixtures::QuadRecordSpec spec;
    benchmark::DoNotOptimize(zgeo_fixtures::generate_quad_record(*l->manager, qnr & 0x3FFF, qnr >> 14 & 0x3FFF, spec, nullptr));
  }
}
BENCHMARK(BM_GeneratorPerQuad)->Unit(benchmark::kMicrosecond);

void BM_SegIdMapLoadPerQuad(benchmark::State& state) {
  Loaded* l = load(2);
  if (!l || l->record_quads.empty()) return state.SkipWithError("no converted north-bayreuth");
  size_t i = 0;
  for (auto _ : state) {
    zcore::GSegIdMap map(l->manager.get());
    benchmark::DoNotOptimize(map.load(l->record_quads[i++ % l->record_quads.size()], 69));
  }
}
BENCHMARK(BM_SegIdMapLoadPerQuad)->Unit(benchmark::kMicrosecond);

void BM_QuadRoutePerPair(benchmark::State& state) {
  Loaded* l = load(static_cast<uint32_t>(state.range(0)));
  if (!l || l->pairs.empty()) return state.SkipWithError("no converted extract");
  size_t i = 0;
  for (auto _ : state) {
    const auto [s, t] = l->pairs[i++ % l->pairs.size()];
    zcore::QuadRouting q(l->manager.get(), &l->table);
    zcore::GVector<uint32_t> corridor;
    benchmark::DoNotOptimize(q.route({}, {}, s, t, 0, 0, corridor, nullptr, nullptr));
  }
  state.SetLabel(kNames[state.range(0)]);
  state.counters["file_bytes"] = static_cast<double>(l->file_bytes);
  state.counters["pairs"] = static_cast<double>(l->pairs.size());
}
BENCHMARK(BM_QuadRoutePerPair)->DenseRange(0, 2)->Unit(benchmark::kMicrosecond);

// From the crossings entering the start quad's neighbours to any crossing
// entering the target quad, over the flattened arrays.
void BM_FlatDijkstraPerPair(benchmark::State& state) {
  Loaded* l = load(static_cast<uint32_t>(state.range(0)));
  if (!l || l->pairs.empty()) return state.SkipWithError("no converted extract");
  const FlatGraph& g = l->flat;
  std::vector<uint32_t> dist(g.quad.size());
  size_t i = 0;
  for (auto _ : state) {
    const auto [s, t] = l->pairs[i++ % l->pairs.size()];
    std::fill(dist.begin(), dist.end(), 0xFFFFFFFFu);
    using Item = std::pair<uint32_t, uint32_t>;
    std::priority_queue<Item, std::vector<Item>, std::greater<>> open;
    for (uint32_t n = 0; n < g.quad.size(); ++n)
      for (uint32_t e = g.first[n]; e < g.first[n + 1]; ++e)
        if (g.quad[n] == s && dist[g.to[e]] != 0) {
          dist[g.to[e]] = 0;
          open.push({0, g.to[e]});
        }
    uint32_t found = 0xFFFFFFFF;
    while (!open.empty()) {
      const auto [d, n] = open.top();
      open.pop();
      if (d != dist[n]) continue;
      if (g.quad[n] == t) {
        found = d;
        break;
      }
      for (uint32_t e = g.first[n]; e < g.first[n + 1]; ++e)
        if (d + g.cost[e] < dist[g.to[e]]) {
          dist[g.to[e]] = d + g.cost[e];
          open.push({dist[g.to[e]], g.to[e]});
        }
    }
    benchmark::DoNotOptimize(found);
  }
  state.SetLabel(kNames[state.range(0)]);
}
BENCHMARK(BM_FlatDijkstraPerPair)->DenseRange(0, 2)->Unit(benchmark::kMicrosecond);

}  // namespace
