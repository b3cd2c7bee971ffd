// Online route legs on Monaco: one leg in online mode against the loopback
// server (request, reply, parsing, nodes) beside the offline leg for the
// same pair in the same run, and the parsing of a written reply of 1,000
// elements.
#include <benchmark/benchmark.h>

#include <memory>
#include <string>
#include <vector>

#include "ConvertedExtract.h"
#include "fixtures/RouteReplyWriter.h"
#include "routing/nodes/GRouteNode.h"
#include "routing/route/GRouteLeg.h"
#include "support/LoopbackHttpServer.h"
#include "support/ParseReply.h"

namespace {

using zcore::GRouteLeg;
using zcore::PackedGeoCoordinate;

// The constructor searches offline for a pair and turns that leg into the loopback server's reply,
// so the online and offline benchmarks work on the same route. Without a usable pair, elements
// stays 0.
struct Monaco : ConvertedExtract {
  std::pair<PackedGeoCoordinate, PackedGeoCoordinate> pair;
  zgeo_test::LoopbackHttpServer server;
  size_t elements = 0;
  Monaco() : ConvertedExtract("monaco.osm.pbf") {
    if (!manager) return;
    manager->set_online(false);
    for (const auto& p : read_route_pairs("monaco")) {
      GRouteLeg leg(manager.get());
      // The first pair whose offline leg has at least 10 elements is taken; one with 9 is passed
      // over.
      if (!run(leg, p, 0) || leg.elements().size() < 10) continue;
      pair = p;
      zgeo_fixtures::RouteReplyFields f;
      f.hex = true;
      // The nodes are read while the leg is in scope, because the leg is a local of this loop
      // pass.
      for (zcore::GRouteNode* n = leg.first_node(); n; n = n->next_node())
        f.elements.push_back(zgeo_fixtures::RouteReplyWriter::element_of(*n->element));
      elements = f.elements.size();
      const zgeo_fixtures::Bytes b = zgeo_fixtures::RouteReplyWriter::write(f);
      zgeo_test::HttpReply reply;
      reply.body.assign(b.begin(), b.end());
      server.set_reply("route.localhost", "/rt", reply);
      break;
    }
    manager->set_map_server_host(("localhost:" + std::to_string(server.port())).c_str());
  }
  // Polls the leg to its end. An error code, a leg still unfinished after 10,000,000 polls and a
  // finished leg without nodes all give false.
  bool run(GRouteLeg& leg, const std::pair<PackedGeoCoordinate, PackedGeoCoordinate>& p, uint32_t mode) {
    leg.set_mode(mode);
    leg.set_start(p.first, nullptr, 0, nullptr);
    leg.set_target(p.second, nullptr);
    bool done = false;
    for (int i = 0; i < 10000000 && !done; ++i)
      if (leg.poll(done, 1000) != zcore::kOk) return false;
    return done && leg.first_node();
  }
};

// Built on the first call and shared by both leg benchmarks, so conversion and the pair search run
// once, outside the timed loops.
Monaco& monaco() {
  static Monaco m;
  return m;
}

void leg(benchmark::State& state, uint32_t mode) {
  Monaco& m = monaco();
  // Zero elements means that pair was never set, so it must not be routed.
  if (!m.manager || !m.elements) {
    state.SkipWithError("no Monaco extract");
    return;
  }
  for (auto _ : state) {
    // A new leg each iteration keeps results from carrying over; its construction and destruction
    // are timed too.
    GRouteLeg l(m.manager.get());
    if (!m.run(l, m.pair, mode)) {
      state.SkipWithError("no route");
      return;
    }
    benchmark::DoNotOptimize(l.length_m());
  }
  state.counters["elements"] = static_cast<double>(m.elements);
}

void BM_OfflineLeg(benchmark::State& state) { leg(state, 0); }
void BM_OnlineLegLoopback(benchmark::State& state) { leg(state, 2); }
BENCHMARK(BM_OfflineLeg)->Unit(benchmark::kMicrosecond)->Repetitions(5)->ReportAggregatesOnly(true);
BENCHMARK(BM_OnlineLegLoopback)->Unit(benchmark::kMicrosecond)->Repetitions(5)->ReportAggregatesOnly(true);

// A written reply of 1,000 elements of three points each, with names and
// speeds, parsed into a leg.
void BM_ParseReply1000(benchmark::State& state) {
  zgeo_fixtures::RouteReplyFields f;
  f.hex = state.range(0) != 0;
  for (uint32_t i = 0; i < 1000; ++i) {
    zgeo_fixtures::RouteReplyElement e;
    e.id = zcore::ElementId{zcore::make_index_word(6, i), 0x15F1A151 + i % 7};
    e.road_name = u"Boulevard des Moulins";
    // Each element ends where the next begins: element 0 runs from 0x85000000 to 4000 units
    // further, the x of element 1.
    const uint32_t x = 0x85000000u + 4000 * i, y = 0x5F000000u;
    e.points = {{x, y}, {x + 2000, y + 100}, {x + 4000, y}};
    e.average_speed = 12;
    e.speed_limit = 14;
    f.elements.push_back(e);
  }
  const zgeo_fixtures::Bytes bytes = zgeo_fixtures::RouteReplyWriter::write(f);
  GRouteLeg l(nullptr);
  // The start equals the first point of element 0.
  l.set_start({0x85000000u, 0x5F000000u}, nullptr, 0, nullptr);
  for (auto _ : state) {
    if (zgeo_test::parse_reply(l, bytes) != zcore::kOk) state.SkipWithError("refused");
    benchmark::DoNotOptimize(l.records().size());
  }
  state.counters["bytes"] = static_cast<double>(bytes.size());
}
// The argument sets the hex field: one run with 0, one with 1.
BENCHMARK(BM_ParseReply1000)->Arg(0)->Arg(1)->Unit(benchmark::kMicrosecond)->Repetitions(5)->ReportAggregatesOnly(true);

}  // namespace
