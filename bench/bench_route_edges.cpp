// Vertex edges and the reference graph, each beside a reference measured in
// the same run:
// - build_connections per vertex over every level-14 element of converted
//   Andorra in both travel directions, against GSegIdMap::get_links alone
//   on the same vertices (tables loaded beforehand);
// - the reference graph's reading and flattening per extract;
// - its plain and its bidirectional Dijkstra per Andorra route pair.
#include <benchmark/benchmark.h>

#include <cstdio>
#include <fstream>
#include <map>
#include <memory>
#include <string>
#include <vector>

#include "ConvertedExtract.h"
#include "common/geometry/Qnr.h"
#include "fixtures/ReferenceGraph.h"
#include "mapdata/roads/GSegIdMap.h"
#include "mapdata/roads/GStreetAttrReader.h"
#include "routing/router/GRouter.h"

namespace {

using zcore::ElementId;
using zgeo_fixtures::ReferenceGraph;

// The two vectors run in parallel: entry i of junction_quads belongs to entry i of vertices. Each
// readable element adds two entries, the plain id first and then the one with the direction bit.
// If all elements are readable, element 1 fills entries 2 and 3.
struct Extract : PairedExtract {
  std::vector<ElementId> vertices;       // every level-14 element, both directions
  std::vector<uint32_t> junction_quads;  // the quad holding each vertex's junction

  Extract(const std::string& file, const std::string& name) : PairedExtract(file, name) {
    if (!manager) return;
    // The shift of 18 is 32 - 14, which maps coordinates to level-14 quad numbers. The upper
    // bounds are inclusive so that the last, partly covered row and column count too.
    for (uint32_t y = box.y >> 18; y <= (box.y + box.height) >> 18; ++y)
      for (uint32_t x = box.x >> 18; x <= (box.x + box.width) >> 18; ++x) {
        zcore::GStreetAttrReader reader(manager.get());
        if (reader.load(zcore::qnr_make(x, y, 14)) != zcore::kOk) continue;
        zcore::GSegmentAttrPart attr;
        for (uint32_t i = 0; i < reader.segment_count(); ++i) {
          // Skipping here, before the first push, keeps both vectors the same length.
          if (reader.get(i, attr) != zcore::kOk) continue;
          vertices.push_back(attr.id);
          junction_quads.push_back(attr.id.qnr);
          // The reverse direction is the same element with the direction bit set. Its junction
          // lies at the element's other end, so its quad comes from end_qnr and may differ from
          // the element's own.
          vertices.push_back({attr.id.index_word | zcore::kDirectionBit, attr.id.qnr});
          junction_quads.push_back(attr.end_qnr);
        }
      }
  }
};

Extract& extract(int i) { return shared_extract<Extract>(i); }
Extract& andorra() { return extract(1); }

void BM_BuildConnections(benchmark::State& state) {
  Extract& a = andorra();
  if (!a.manager || a.pairs.empty()) {
    state.SkipWithError("no shared data");
    return;
  }
  zcore::GRouter router(a.manager.get());
  // One prepare with the first pair and options 0 serves the whole run, as the loop expands single
  // vertices and does not search.
  router.prepare(a.pairs[0].first, a.pairs[0].second, 0);
  uint64_t edges = 0, expanded = 0;
  for (auto _ : state) {
    for (const ElementId& e : a.vertices) {
      // Each vertex goes back to the store in the same turn, so they do not pile up over the
      // iterations. Its edge list must be walked before the release.
      zcore::Vertex* v = router.store().new_vertex(e);
      if (router.build_connections(v, 0)) ++expanded;
      // This count is part of the measured time.
      for (zcore::VertexEdge* x = v->first_edge; x; x = x->next) ++edges;
      router.store().release_vertex(v);
    }
  }
  state.SetItemsProcessed(static_cast<int64_t>(state.iterations() * a.vertices.size()));
  state.counters["vertices"] = static_cast<double>(a.vertices.size());
  // Both sums cover all iterations: 2 passes over 100 vertices with 500 edges in total give 2.5
  // edges per vertex.
  state.counters["edges/vertex"] = static_cast<double>(edges) / static_cast<double>(state.iterations() * a.vertices.size());
  state.counters["expanded"] = static_cast<double>(expanded) / static_cast<double>(state.iterations());
}
BENCHMARK(BM_BuildConnections)->Unit(benchmark::kMillisecond);

void BM_GetLinksAlone(benchmark::State& state) {
  Extract& a = andorra();
  if (!a.manager) {
    state.SkipWithError("no shared data");
    return;
  }
  // The map owns one table per junction quad, and "of" gives each vertex a plain pointer to its
  // table. The pointers stay valid while the map grows, because the tables themselves sit on the
  // heap.
  std::map<uint32_t, std::unique_ptr<zcore::GSegIdMap>> maps;
  std::vector<zcore::GSegIdMap*> of(a.vertices.size(), nullptr);
  for (size_t i = 0; i < a.vertices.size(); ++i) {
    // The first look-up of a quad inserts a null pointer, which triggers the load below. Later
    // vertices of that quad reuse the table, so nothing is loaded in the timed loop.
    auto& m = maps[a.junction_quads[i]];
    if (!m) {
      m = std::make_unique<zcore::GSegIdMap>(a.manager.get());
      m->load(a.junction_quads[i], 69);
    }
    of[i] = m.get();
  }
  zcore::GSegmentAttr attr;
  uint64_t links = 0;
  for (auto _ : state) {
    for (size_t i = 0; i < a.vertices.size(); ++i) {
      // The same attr is refilled by each call, so link_count is read only after kOk.
      if (of[i]->get_links(a.vertices[i].segment(), a.vertices[i].direction(), attr, true) == zcore::kOk)
        links += attr.link_count;
    }
  }
  benchmark::DoNotOptimize(links);
  state.SetItemsProcessed(static_cast<int64_t>(state.iterations() * a.vertices.size()));
}
BENCHMARK(BM_GetLinksAlone)->Unit(benchmark::kMillisecond);

void BM_ReferenceFlatten(benchmark::State& state) {
  Extract& x = extract(static_cast<int>(state.range(0)));
  if (!x.manager || x.pairs.empty()) {
    state.SkipWithError("no shared data");
    return;
  }
  uint32_t vertices = 0, edges = 0;
  for (auto _ : state) {
    // Router and graph are created inside the loop, so each iteration pays for the complete build.
    zcore::GRouter router(x.manager.get());
    router.prepare(x.pairs[0].first, x.pairs[0].second, 0);
    ReferenceGraph graph;
    graph.build(router, *x.manager, x.box);
    vertices = graph.vertex_count();
    edges = graph.edge_count();
  }
  state.counters["vertices"] = vertices;
  state.counters["edges"] = edges;
}
BENCHMARK(BM_ReferenceFlatten)->Arg(0)->Arg(1)->Arg(2)->Unit(benchmark::kMillisecond)->Iterations(2);

void reference_search(benchmark::State& state, bool bidirectional) {
  Extract& a = andorra();
  if (!a.manager || a.pairs.empty()) {
    state.SkipWithError("no shared data");
    return;
  }
  zcore::GRouter base(a.manager.get());
  base.prepare(a.pairs[0].first, a.pairs[0].second, 0);
  // The graph outlives the call: whichever search benchmark runs first builds it, before its timed
  // loop, and the other reuses it. After a failed build the flag stays false, and the next call
  // tries again.
  static ReferenceGraph graph;
  static bool built = false;
  if (!built) built = graph.build(base, *a.manager, a.box) == zcore::kOk;
  size_t next = 0;
  uint64_t settled = 0, connected = 0, queries = 0;
  for (auto _ : state) {
    state.PauseTiming();
    // Pairs are taken in turn and wrap around: with 150 pairs, iteration 150 starts again at pair
    // 0. Both searches begin at pair 0 and so see the same sequence.
    const auto& p = a.pairs[next++ % a.pairs.size()];
    zcore::GRouter query(a.manager.get());
    const bool placed = ReferenceGraph::place(query, p.first, p.second, 0) == zcore::kOk;
    state.ResumeTiming();
    // A pair that cannot be placed still uses up an iteration but is not counted in queries, so
    // the per-query counters cover real searches only.
    if (!placed) continue;
    const ReferenceGraph::Answer answer = bidirectional ? graph.bidirectional(query) : graph.dijkstra(query);
    settled += answer.settled;
    connected += answer.connected();
    ++queries;
  }
  // Guards against a division by zero when no pair could be placed.
  state.counters["settled/query"] = queries ? static_cast<double>(settled) / static_cast<double>(queries) : 0;
  state.counters["connected"] = queries ? static_cast<double>(connected) / static_cast<double>(queries) : 0;
}
void BM_ReferenceDijkstra(benchmark::State& state) { reference_search(state, false); }
void BM_ReferenceBidirectional(benchmark::State& state) { reference_search(state, true); }
BENCHMARK(BM_ReferenceDijkstra)->Unit(benchmark::kMicrosecond)->Iterations(200);
BENCHMARK(BM_ReferenceBidirectional)->Unit(benchmark::kMicrosecond)->Iterations(200);

}  // namespace
