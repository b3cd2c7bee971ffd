// Online routes end to end with two map models: the client holds the
// western part of Monaco (the builder's box), the loopback server answers
// "route"/"rt" with the route that a second model holding all of Monaco
// calculates offline for the same points, junction lists included.
#include <gtest/gtest.h>

#include <algorithm>
#include <chrono>
#include <filesystem>
#include <memory>
#include <string>
#include <thread>
#include <vector>

#include "common/core/ProcessState.h"
#include "common/files/GFile.h"
#include "common/geometry/Qnr.h"
#include "fixtures/ConfigFileWriter.h"
#include "fixtures/RouteReplyWriter.h"
#include "mapdata/roads/GSegmentResolver.h"
#include "mapdata/store/GMapDataManager.h"
#include "osm2cdt/Osm2Cdt.h"
#include "routing/ConvertedExtracts.h"
#include "routing/nodes/GRouteNode.h"
#include "routing/route/GRoute.h"
#include "routing/route/GRouteLeg.h"
#include "support/LoopbackHttpServer.h"
#include "support/TempDir.h"

namespace {

using zcore::GRoute;
using zcore::GRouteLeg;
using zcore::GRouteNode;
using zcore::PackedGeoCoordinate;
using zgeo_test::TempDir;
using Clock = std::chrono::steady_clock;

constexpr double kClientEast = 7.420;  // the client's part ends here
constexpr double kFarEast = 7.428;     // targets beyond: another level-14 QNode

double lon_of(const PackedGeoCoordinate& p) { return p.x * (360.0 / 4294967296.0) - 180; }

// One model: a manager over a converted container with its own cache.
struct Model {
  TempDir cache;
  zcore::GMapDataManager manager;
  Model(const std::string& container, const std::string& host) {
    if (!host.empty()) {
      // A known version: no version request; downloads on through the host.
      const zgeo_fixtures::Bytes config = zgeo_fixtures::config_file({3, 1, 9, 0, 0}, 0);
      std::FILE* f = std::fopen(cache.path("config.cfg").c_str(), "wb");
      std::fwrite(config.data(), 1, config.size(), f);
      std::fclose(f);
      manager.set_map_server_host(host.c_str());
      manager.set_map_server_timeout_ms(5000);
    }
    auto* file = new zcore::GFile;
    EXPECT_EQ(file->open(TempDir::widen(container).c_str(), zcore::GFile::kOpenReadOnly), 0u);
    EXPECT_EQ(manager.init(file, cache.u16().c_str(), 0), 0u);
    manager.set_online(!host.empty());
  }
  ~Model() { manager.shutdown(); }
};

// The server model's leg for a pair: its route and, per element, the
// records at its far junction.
struct ServerRoute {
  std::vector<zcore::ElementId> elements;
  std::vector<bool> reversed;
  std::vector<uint32_t> lengths;
  std::vector<uint32_t> branches;
  std::vector<uint32_t> speeds;       // the server's node speeds (m/s)
  std::vector<uint8_t> reply_speeds;  // the reply's average speeds (whole m/s)
  zgeo_fixtures::Bytes reply;
};

class OnlineRouteMonacoTest : public ::testing::Test {
 protected:
  static void SetUpTestSuite() {
    if (!std::filesystem::exists(zgeo_test::source("monaco.osm.pbf"))) return;
    s_dir = new TempDir;
    zgeo_test::convert_extract("monaco.osm.pbf", s_dir->path("full.cdt"));
    zgeo_test::convert_extract("monaco.osm.pbf", s_dir->path("west.cdt"), [](zgeo_osm::ConvertOptions& west) {
      west.box = zgeo_osm::GeoBox{7.38, 43.70, kClientEast, 43.76};
    });
  }
  static void TearDownTestSuite() {
    delete s_dir;
    s_dir = nullptr;
  }
  void SetUp() override {
    SKIP_WITHOUT_DATA("monaco.osm.pbf");
    zcore::reset_process_state();
    ASSERT_TRUE(server.ok());
    host = "localhost:" + std::to_string(server.port());
    for (const auto& p : zgeo_test::route_pairs("monaco"))
      if (lon_of(p.a) < kClientEast - 0.004 && lon_of(p.b) > kFarEast) pairs.push_back(p);
    ASSERT_GE(pairs.size(), 2u) << "pairs from the west into the east";
  }
  void TearDown() override { zcore::reset_process_state(); }

  // The offline route of the full model and its reply.
  ServerRoute server_route(const PackedGeoCoordinate& a, const PackedGeoCoordinate& b) {
    Model full(s_dir->path("full.cdt"), "");
    ServerRoute r;
    GRouteLeg leg(&full.manager);
    leg.set_start(a, nullptr, 0, nullptr);
    leg.set_target(b, nullptr);
    bool done = false;
    for (int i = 0; i < 100000 && !done; ++i)
      if (leg.poll(done, 1000) != zcore::kOk) break;
    EXPECT_TRUE(done && leg.first_node());
    zgeo_fixtures::RouteReplyFields f;
    for (GRouteNode* n = leg.first_node(); n; n = n->next_node()) {
      r.elements.push_back(n->element->id);
      r.reversed.push_back(n->reversed());
      r.lengths.push_back(n->length);
      r.speeds.push_back(n->get_speed());
      r.reply_speeds.push_back(n->element->average_speed);
      n->build_branches();
      r.branches.push_back(n->branch_count());
      zgeo_fixtures::RouteReplyElement e = zgeo_fixtures::RouteReplyWriter::element_of(*n->element);
      zcore::GVector<zcore::GRoadElement> found;
      if (leg.resolver().get_junction_segments(n->element->id, n->reversed() ? 0 : 1, found) == zcore::kOk) {
        e.junctions.emplace();
        for (const zcore::GRoadElement& j : found)
          e.junctions->push_back(zgeo_fixtures::RouteReplyWriter::element_of(j));
      }
      f.elements.push_back(e);
    }
    f.hex = true;
    r.reply = zgeo_fixtures::RouteReplyWriter::write(f);
    return r;
  }

  void serve(const ServerRoute& r) {
    zgeo_test::HttpReply reply;
    reply.body.assign(r.reply.begin(), r.reply.end());
    server.set_reply("route.localhost", "/rt", reply);
  }

  // Polls with pauses until done or a failure.
  static zcore::Status run(GRoute& route) {
    bool done = false;
    const auto end = Clock::now() + std::chrono::seconds(20);
    while (Clock::now() < end) {
      const zcore::Status s = route.poll(done, 1000);
      if (s != zcore::kOk || done) return s;
      std::this_thread::sleep_for(std::chrono::milliseconds(1));
    }
    ADD_FAILURE() << "the request never ended";
    return 1;
  }

  static inline TempDir* s_dir = nullptr;
  zgeo_test::LoopbackHttpServer server;
  std::string host;
  std::vector<zgeo_fixtures::RoutePair> pairs;
};

TEST_F(OnlineRouteMonacoTest, ALegBeyondTheClientsPartRoutesOnline) {
  uint32_t checked = 0;
  for (size_t p = 0; p < pairs.size() && checked < 3; ++p) {
    const auto& pair = pairs[p];
    SCOPED_TRACE(testing::Message() << "pair " << p);
    const ServerRoute expected = server_route(pair.a, pair.b);
    if (expected.elements.empty()) continue;
    serve(expected);
    Model client(s_dir->path("west.cdt"), host);
    GRoute route(&client.manager);
    route.set_waypoint(0, pair.a, nullptr);
    route.set_waypoint(1, pair.b, nullptr);
    // The client holds no level-14 QNode of the target: the first poll asks
    // for the online router, and the API switches the leg to online mode.
    GRouteLeg* leg = route.get_leg(0);
    bool done = false;
    ASSERT_EQ(route.poll(done, 1000), zcore::kRouteNeedsOnline);
    EXPECT_FALSE(done);
    EXPECT_FALSE(leg->calculating());
    EXPECT_EQ(leg->result_code(), zcore::kLegNoRoute);
    ASSERT_EQ(leg->set_mode(2), zcore::kOk);
    ASSERT_EQ(run(route), zcore::kOk);
    ASSERT_EQ(leg->elements().size(), expected.elements.size());
    uint32_t i = 0, from_cache = 0;
    for (GRouteNode* n = leg->first_node(); n; n = n->next_node(), ++i) {
      ASSERT_LT(i, expected.elements.size());
      EXPECT_EQ(n->element->id, expected.elements[i]) << i;
      EXPECT_EQ(n->reversed(), expected.reversed[i]) << i;
      EXPECT_EQ(n->length, expected.lengths[i]) << i;
      // The reply carries whole m/s, which the leg turns into km/h and
      // back (both truncated): the client's speed is that, at most 1 m/s
      // below the server's.
      const uint32_t ms = expected.reply_speeds[i];
      if (ms != 0) {
        EXPECT_EQ(n->get_speed(), std::min(ms * 36 / 10, 255u) * 1000 / 3600) << i;
      }
      EXPECT_LE(n->get_speed(), expected.speeds[i]) << i;
      EXPECT_GE(n->get_speed() + 1, expected.speeds[i]) << i;
      zcore::GVector<zcore::GRoadElement> local;
      const bool outside = leg->resolver().get_junction_segments(n->element->id, n->reversed() ? 0 : 1, local) != 0;
      EXPECT_EQ(n->build_branches(), zcore::kOk) << i;
      // Where the client has no junction data the cache gives the server's
      // roads; inside its part its own (cut at the box) decide.
      if (outside) {
        EXPECT_EQ(n->branch_count(), expected.branches[i]) << i;
        ++from_cache;
      }
    }
    EXPECT_EQ(i, expected.elements.size());
    EXPECT_GT(from_cache, 0u) << "junctions outside the client's part come from the cache";
    ++checked;
  }
  EXPECT_GT(checked, 0u);
}

// Two legs, one of them beyond the client's part: with the switch on both
// end with a route, none passed over; with it off both route offline on
// what the client holds or fail with their own result codes.
TEST_F(OnlineRouteMonacoTest, TwoLegs) {
  const auto& pair = pairs[0];
  const PackedGeoCoordinate west_point = pairs[1].a;
  for (int uncovered = 0; uncovered < 2; ++uncovered) {
    SCOPED_TRACE(uncovered == 0 ? "first leg uncovered" : "second leg uncovered");
    // Leg 0: pair.b -> pair.a (uncovered) then pair.a -> west_point, or
    // west_point -> pair.a then pair.a -> pair.b (uncovered).
    const PackedGeoCoordinate w0 = uncovered == 0 ? pair.b : west_point, w2 = uncovered == 0 ? west_point : pair.b;
    const ServerRoute expected = uncovered == 0 ? server_route(pair.b, pair.a) : server_route(pair.a, pair.b);
    ASSERT_FALSE(expected.elements.empty());
    serve(expected);
    {
      Model client(s_dir->path("west.cdt"), host);
      GRoute route(&client.manager);
      route.set_waypoint(0, w0, nullptr);
      route.set_waypoint(1, pair.a, nullptr);
      route.set_waypoint(2, w2, nullptr);
      // The leg the client cannot calculate asks for the online router
      // (the other one, when first, is calculated offline before it); the
      // API switches it to online mode and polls again.
      GRouteLeg* online = route.get_leg(static_cast<uint32_t>(uncovered));
      ASSERT_EQ(run(route), zcore::kRouteNeedsOnline);
      EXPECT_EQ(online->result_code(), zcore::kLegNoRoute);
      EXPECT_FALSE(online->calculating());
      if (uncovered == 1) {
        EXPECT_NE(route.get_leg(0)->first_node(), nullptr);
      }
      ASSERT_EQ(online->set_mode(2), zcore::kOk);
      ASSERT_EQ(run(route), zcore::kOk);
      EXPECT_EQ(route.finished_count(), 2u);
      for (uint32_t l = 0; l < 2; ++l) EXPECT_NE(route.get_leg(l)->first_node(), nullptr) << "leg " << l;
      EXPECT_EQ(route.get_leg(static_cast<uint32_t>(uncovered))->elements().size(), expected.elements.size());
    }
    {
      Model client(s_dir->path("west.cdt"), host);
      client.manager.set_online(false);
      GRoute route(&client.manager);
      route.set_waypoint(0, w0, nullptr);
      route.set_waypoint(1, pair.a, nullptr);
      route.set_waypoint(2, w2, nullptr);
      const zcore::Status s = run(route);
      GRouteLeg* bad = route.get_leg(static_cast<uint32_t>(uncovered));
      if (s == zcore::kOk) {
        EXPECT_EQ(route.finished_count(), 2u);
      } else {
        EXPECT_NE(bad->result_code(), zcore::kLegNoRoute) << "the router's own bits, status " << s;
        EXPECT_EQ(bad->get_mode(), 0u);
      }
    }
  }
}

}  // namespace
