// The corridor generator per quad of converted north-bayreuth beside the
// junction-table load of the same quad, and the quad search per route pair
// of the three converted extracts beside a plain Dijkstra search over the
// same crossing graph flattened into arrays. The corridor file's size per
// extract is a counter.
#include <benchmark/benchmark.h>

#include <fstream>
#include <map>
#include <memory>
#include <queue>
#include <string>
#include <vector>

#include "common/core/ProcessState.h"
#include "common/geometry/Qnr.h"
#include "ConvertedExtract.h"
#include "fixtures/QuadRouteGenerator.h"
#include "mapdata/roads/GSegIdMap.h"
#include "mapdata/store/GMapDataManager.h"
#include "routing/corridor/QuadRouting.h"

namespace {

// Both arrays are read with the same index, so their order must match; load(2) relies on
// north-bayreuth being last.
const char* const kNames[] = {"monaco", "andorra", "north-bayreuth"};
const char* const kFiles[] = {"monaco.osm.pbf", "andorra.osm.pbf", "north-bayreuth.osm.gz"};

// Crossing graph of a corridor table in arrays: node = (quad, entry byte).
struct FlatGraph {
  std::map<std::pair<uint32_t, uint32_t>, uint32_t> ids;
  std::vector<uint32_t> quad;
  std::vector<uint32_t> first;  // edges of node i: first[i] .. first[i + 1]
  std::vector<uint32_t> to, cost;
  // Numbers nodes densely in order of first sight. emplace leaves a known key's number alone, so
  // quad grows only for a fresh key and quad[number] stays the quad that node enters.
  uint32_t id(uint32_t q, uint32_t e) {
    auto [it, fresh] = ids.emplace(std::make_pair(q, e), static_cast<uint32_t>(quad.size()));
    if (fresh) quad.push_back(q);
    return it->second;
  }
};

struct Loaded {
  explicit Loaded(const std::string& file)
      : extract(file, ConvertedExtract::kOpenManager, [](zgeo_osm::ConvertOptions& o, const std::string& dir) {
          // load() reads the table back from this same path once the conversion is done.
          o.quadroute = dir + "/quadroute.dat";
        }) {}
  ConvertedExtract extract;
  zcore::QuadRouteTable table;
  uint64_t file_bytes = 0;
  std::vector<std::pair<uint32_t, uint32_t>> pairs;  // start and target quads with a corridor
  std::vector<uint32_t> record_quads;                // quads with a graph
  FlatGraph flat;
};

// Sides run 0 = x + 1, 1 = y + 1, 2 = x - 1, 3 = y - 1, so the opposite side is (side + 2) & 3,
// which flatten() relies on.
uint32_t neighbour(uint32_t qnr, uint32_t side) {
  uint32_t x = 0, y = 0;
  zcore::qnr_split(qnr, x, y);
  const int dx[4] = {1, 0, -1, 0}, dy[4] = {0, 1, 0, -1};
  return zcore::qnr_make(x + dx[side], y + dy[side], 14);
}

// Decodes each quad's record into one edge list per entry crossing, then joins the lists into the
// flat arrays. The table and record_quads must be filled first.
void flatten(Loaded& l) {
  zcore::QuadRouting q(nullptr, &l.table);
  std::vector<std::vector<std::pair<uint32_t, uint32_t>>> edges;
  for (uint32_t qnr : l.record_quads) {
    uint32_t n = 0;
    // The low 14 bits of the quad number are x and the next 14 are y.
    const uint8_t* r = q.get_quad_record(qnr & 0x3FFF, qnr >> 14 & 0x3FFF, &n);
    if (!r || r[0] == 0xFF) continue;
    uint32_t at = 0;
    for (uint32_t side = 0; side < 4; ++side) {
      const uint32_t count = r[at++];
      for (uint32_t k = 0; k < count; ++k) {
        // The entry byte holds the side above five bits of position within that side: side 2, k 3
        // gives 67. An exit in a neighbouring record names the same node by building the same
        // byte.
        const uint32_t from = l.flat.id(qnr, side << 5 | k);
        if (edges.size() <= from) edges.resize(from + 1);
        const uint8_t e = r[at];
        // An entry without exits takes a single byte; its node stays in the graph with no outgoing
        // edges.
        if (e == 0x80) {
          ++at;
          continue;
        }
        // A count byte is present only from 0xC0 up (0xC3 means three exits). Otherwise e already
        // belongs to the single exit, so the position must not move.
        uint32_t exits = 1;
        if (e >= 0xC0) exits = e & 0x3F, ++at;
        for (uint32_t x = 0; x < exits; ++x) {
          uint8_t flags = 0;
          // The flags byte is optional and recognised by its value; skipping it wrongly would
          // shift every later read in the record.
          if (r[at] >= 0xA0) flags = r[at++] & 15;
          const uint8_t code = r[at], c = r[at + 1];
          at += 2;
          // The exit side is stored relative to the entry side. With side 1 and code 0x43 the turn
          // is 2, so the exit side is 3, the neighbour is at y - 1, and it is entered through side
          // 1 at position 3, entry byte 35.
          const uint32_t exit_side = (side + (code >> 5 & 3)) & 3;
          const uint32_t to = l.flat.id(neighbour(qnr, exit_side), ((exit_side + 2) & 3) << 5 | (code & 31));
          if (edges.size() <= to) edges.resize(to + 1);
          // Flag 8 takes precedence over flag 2, and either replaces the cost byte, which has been
          // consumed all the same.
          edges[from].push_back({to, (flags & 8) ? 500u : (flags & 2) ? 50u : c});
        }
      }
    }
  }
  edges.resize(l.flat.quad.size());
  // Lists of 2, 0 and 3 edges give 0, 2, 2, 5. The extra last element lets first[n + 1] be read
  // for the last node too.
  l.flat.first.push_back(0);
  for (const auto& list : edges) {
    for (const auto& [to, c] : list) {
      l.flat.to.push_back(to);
      l.flat.cost.push_back(c);
    }
    l.flat.first.push_back(static_cast<uint32_t>(l.flat.to.size()));
  }
}

Loaded* load(uint32_t which) {
  static std::map<uint32_t, std::unique_ptr<Loaded>> cache;
  // A failed conversion is cached as well, so later calls return null at once instead of
  // converting again.
  if (auto it = cache.find(which); it != cache.end()) return it->second->extract.manager ? it->second.get() : nullptr;
  auto& l = cache[which] = std::make_unique<Loaded>(kFiles[which]);
  if (!l->extract.manager) return nullptr;
  zcore::GMapDataManager* manager = l->extract.manager.get();
  l->file_bytes = l->extract.summary.quadroute.bytes;
  std::ifstream in(l->extract.dir + "/quadroute.dat", std::ios::binary);
  const std::vector<uint8_t> bytes{std::istreambuf_iterator<char>(in), std::istreambuf_iterator<char>()};
  l->table.parse(bytes.data(), bytes.size());
  const zcore::GGeoRect r = l->extract.box;
  const zgeo_fixtures::QuadBox box = zgeo_fixtures::quad_box(r.x, r.y, r.width, r.height);
  for (uint32_t y = box.y0; y <= box.y1; ++y)
    for (uint32_t x = box.x0; x <= box.x1; ++x) {
      zgeo_fixtures::QuadRecordSpec spec;
      // Only the return value matters here; the generated record is dropped.
      if (zgeo_fixtures::generate_quad_record(*manager, x, y, spec, nullptr))
        l->record_quads.push_back(zcore::qnr_make(x, y, 14));
    }
  for (const auto& v : read_route_pairs(kNames[which])) {
    const auto quad = [](double lat, double lon) {
      return zcore::qnr_from_point(zcore::PackedGeoCoordinate::from_packed(zcore::packed_from_degrees(lat, lon)), 14);
    };
    const uint32_t s = quad(v[0], v[1]), t = quad(v[2], v[3]);
    zcore::QuadRouting q(manager, &l->table);
    zcore::GVector<uint32_t> corridor;
    // Keeping only pairs that route successfully gives the quad search and the Dijkstra search the
    // same solvable work.
    if (q.route({}, {}, s, t, 0, 0, corridor, nullptr, nullptr) == 0) l->pairs.push_back({s, t});
  }
  flatten(*l);
  return l.get();
}

void BM_GeneratorPerQuad(benchmark::State& state) {
  Loaded* l = load(2);
  if (!l || l->record_quads.empty()) return state.SkipWithError("no converted north-bayreuth");
  size_t i = 0;
  for (auto _ : state) {
    // Cycles through the quads in the same order as the junction-table benchmark below.
    const uint32_t qnr = l->record_quads[i++ % l->record_quads.size()];
    zgeo_fixtures::QuadRecordSpec spec;
    benchmark::DoNotOptimize(zgeo_fixtures::generate_quad_record(*l->extract.manager, qnr & 0x3FFF, qnr >> 14 & 0x3FFF, spec, nullptr));
  }
}
BENCHMARK(BM_GeneratorPerQuad)->Unit(benchmark::kMicrosecond);

void BM_SegIdMapLoadPerQuad(benchmark::State& state) {
  Loaded* l = load(2);
  if (!l || l->record_quads.empty()) return state.SkipWithError("no converted north-bayreuth");
  size_t i = 0;
  for (auto _ : state) {
    // A new map per iteration keeps one load from finding entries left in the map by the previous
    // one.
    zcore::GSegIdMap map(l->extract.manager.get());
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
    // The router and the result vector are built inside the loop, so their setup counts towards
    // the time.
    zcore::QuadRouting q(l->extract.manager.get(), &l->table);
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
  // Allocated once, but refilled for each pair within the timed loop.
  std::vector<uint32_t> dist(g.quad.size());
  size_t i = 0;
  for (auto _ : state) {
    const auto [s, t] = l->pairs[i++ % l->pairs.size()];
    std::fill(dist.begin(), dist.end(), 0xFFFFFFFFu);
    using Item = std::pair<uint32_t, uint32_t>;
    // std::greater puts the smallest distance on top; equal distances are ordered by node number.
    std::priority_queue<Item, std::vector<Item>, std::greater<>> open;
    // Seeds the targets of all edges leaving the start quad at distance 0, so the cost of that
    // first edge is not counted. The test for 0 keeps a crossing reached by several edges from
    // being queued twice. This scan over all nodes is part of the measured time.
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
      // An improved node is queued again rather than updated in place. If it was queued at 70 and
      // then at 50, the entry with 70 comes out later and is skipped here.
      if (d != dist[n]) continue;
      // Costs are not negative, so the first target crossing taken from the queue has the smallest
      // distance; found keeps 0xFFFFFFFF if none is reached.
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
