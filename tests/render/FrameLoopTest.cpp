// The frame loop the API drives: render_frame steps an animation only on
// an unchanged view, is_invalidated reports animations and the online
// source's news, and a node downloaded between two frames is drawn by the
// next one.
#include <gtest/gtest.h>

#include <chrono>
#include <map>
#include <mutex>
#include <optional>
#include <string>
#include <thread>

#include "common/time/Clock.h"
#include "mapdata/MapServerRequests.h"
#include "render/GMapRenderer.h"
#include "render/RendererFixture.h"
#include "support/LoopbackHttpServer.h"

namespace {

using zcore::GMapRenderer;
using zcore::PackedGeoCoordinate;
using namespace zgeo_test;

class FrameLoop : public RendererTest {
 protected:
  // After the process reset, which restores the system clock.
  void SetUp() override {
    RendererTest::SetUp();
    scoped.emplace(clock);
  }
  void TearDown() override {
    // Removes the manual clock before the base class tears down, the reverse of the order in
    // SetUp.
    scoped.reset();
    RendererTest::TearDown();
  }
  void start(GMapRenderer& r) {
    // A fatal assertion only leaves this helper; the calling test would carry on with a renderer
    // that is not set up.
    ASSERT_EQ(r.init(&canvas.gfx, &manager), 0u);
    r.set_center(monaco_center());
    r.set_resolution(resolution_for_mpp(4.5));
  }
  zcore::ManualClock clock{5000};
  std::optional<zcore::ScopedClock> scoped;
  Canvas canvas{320, 240};
};

TEST_F(FrameLoop, AFrameStepsTheAnimationOnlyOnAnUnchangedView) {
  GMapRenderer r;
  start(r);
  const PackedGeoCoordinate c = r.center(), target{c.x + 40000, c.y};
  r.start_transition(1, &target, 0, -1, false, false);
  ASSERT_TRUE(r.animating());
  r.set_view(nullptr, 0, 0, -1);  // a change since the last frame
  // The clock stands still after this, so both frames see the same time. Only the second moves the
  // centre, and it goes straight to the target: the step follows elapsed time, not the number of
  // frames.
  clock.advance_ms(2000);
  r.render_frame();
  EXPECT_EQ(r.center().x, c.x) << "not stepped";
  EXPECT_FALSE(r.changed()) << "cleared by the frame";
  r.render_frame();
  EXPECT_EQ(r.center().x, target.x) << "stepped to its end";
  EXPECT_FALSE(r.animating());
}

TEST_F(FrameLoop, IsInvalidatedStepsARunningAnimation) {
  GMapRenderer r;
  start(r);
  r.render_frame();
  bool animating = true;
  // The frame just drawn cleared the pending change and nothing is animating, so the flag must be
  // overwritten with false.
  EXPECT_FALSE(r.is_invalidated(&animating));
  EXPECT_FALSE(animating);
  r.animate_orientation(100);
  // Without elapsed time the step could leave the orientation at 0, and the last check would fail.
  clock.advance_ms(60);

  EXPECT_TRUE(r.is_invalidated(&animating));
  EXPECT_TRUE(animating);
  EXPECT_NE(r.orientation(), 0) << "one step";
}

TEST_F(FrameLoop, WithoutAGfxIsInvalidatedAnswersFalseAndReportsTheAnimation) {
  GMapRenderer r;
  start(r);
  r.animate_orientation(100);
  r.set_gfx(nullptr);
  // Marks the view as changed so that the false answer below can only come from the absent gfx,
  // not from a lack of anything to draw.
  r.set_changed(true);
  bool animating = false;
  EXPECT_FALSE(r.is_invalidated(&animating));
  EXPECT_TRUE(animating);
  EXPECT_EQ(r.orientation(), 0) << "no step";
}

// Against the loopback map server: the Monaco nodes are only on the
// server, as one level-3 tile holding every level-14 node of the block.
class FrameLoopOnlineMT : public ManagerTest {
 protected:
  void SetUp() override {
    ManagerTest::SetUp();
    ASSERT_TRUE(server.ok());
    server.set_responder([this](const HttpRequestRecord& request, HttpReply& reply) {
      // Returning false declines the request. Only a host starting with "map." and a target
      // starting with "/qb?" are answered from the tiles.
      if (request.host.rfind("map.", 0) != 0 || request.target.rfind("/qb?", 0) != 0) return false;
      const std::vector<RequestField> fields = request_fields(request.target);
      // Field 22 carries the number of the requested tile. A request without it looks up key 0,
      // where the test stores the dataset header.
      const RequestField* q = field(fields, 22);
      // The responder can run on the server's thread while the test thread fills the map, so both
      // take this lock.
      std::lock_guard<std::mutex> lock(mutex);
      auto tile = tiles.find(q ? q->u32() : 0);
      if (tile == tiles.end()) return false;
      reply.body = tile->second;
      return true;
    });
  }
  void TearDown() override {
    // The responder captures this fixture, and the server is declared before the mutex and the
    // tiles, so it is destroyed after them. Clearing it here keeps a late request from touching
    // destroyed members.
    server.set_responder(nullptr);
    ManagerTest::TearDown();
  }
  static std::string text_of(const Bytes& b) { return std::string(b.begin(), b.end()); }

  LoopbackHttpServer server;
  std::mutex mutex;
  std::map<uint32_t, std::string> tiles;
};

TEST_F(FrameLoopOnlineMT, ANodeDownloadedBetweenFramesInvalidatesAndIsDrawnNext) {
  const PackedGeoCoordinate c = monaco_center();
  zcore::QnrTile centre;
  centre.set_coordinate(c, 14);
  const uint32_t node = zcore::qnr_make(centre.x, centre.y, 14);
  // The level-3 ancestor of the node is the key under which the server offers the whole tile.
  const uint32_t top = zcore::qnr_to_level(node, 3);
  QNodeTree tree(top);
  tree.node(node).add(53, pattern_bytes(8, node));
  {
    std::lock_guard<std::mutex> lock(mutex);
    tiles[0] = text_of(ContainerWriter::dataset(header_body(test_packages()), QNodeTree()));
    tiles[top] = text_of(ContainerWriter::tile(tree));
  }
  // A known data version: no synchronous version request.
  Bytes config;
  // Each value is written as four bytes, lowest first, so 3 becomes 03 00 00 00 and the file has
  // 32 bytes.
  for (uint32_t v : {3u, 1u, 9u, 0u, 0u, 0xFFFFFFFFu, 0u, 0u})
    for (int i = 0; i < 4; ++i) config.push_back(static_cast<uint8_t>(v >> (8 * i)));
  files.write_root_file("config.cfg", config);

  zcore::GMapDataManager manager;
  manager.set_map_server_host(("localhost:" + std::to_string(server.port())).c_str());
  manager.set_map_server_timeout_ms(5000);
  // The local data gets the same package header but an empty tree, so the node can only come from
  // the server.
  ASSERT_EQ(init(manager, header_body(test_packages()), QNodeTree()), 0u);
  Canvas canvas(320, 240);
  CallLog log;
  {
    // The inner scope destroys the renderer before the log, the canvas and the manager it uses.
    GMapRenderer r;
    ASSERT_EQ(r.init(&canvas.gfx, &manager), 0u);
    r.set_layer(53, new RecordingLayer(&log), true);
    r.set_center(c);
    r.set_resolution(resolution_for_mpp(4.5));
    r.render_frame();
    // 35 is layer code 53 in hexadecimal, as the recording layer writes it.
    const std::string drawn = "qnode 35 " + RecordingLayer::hex(node);
    auto listed = [&] { return std::find(log.begin(), log.end(), drawn) != log.end(); };
    EXPECT_FALSE(listed()) << "on the server only";

    // The host draws only when told to.
    int frames = 1;
    // The deadline uses real time because the download runs over a real socket. If the node never
    // arrives, the loop ends after 15 seconds and the check below fails.
    const auto end = std::chrono::steady_clock::now() + std::chrono::seconds(15);
    while (!listed() && std::chrono::steady_clock::now() < end) {
      bool animating = false;
      if (r.is_invalidated(&animating)) {
        EXPECT_FALSE(animating);
        // Drops the calls of earlier frames, so the node counts as drawn only if the latest frame
        // listed it.
        log.clear();
        r.render_frame();
        ++frames;
      }
      std::this_thread::sleep_for(std::chrono::milliseconds(1));
    }
    EXPECT_TRUE(listed()) << "the next frame lists the downloaded node";
    // The count starts at 1 for the frame before the loop, so 2 means that at least one redraw was
    // triggered by an invalidation.
    EXPECT_GE(frames, 2);
    EXPECT_FALSE(r.is_invalidated(nullptr)) << "no news after the frame";
  }
}

}  // namespace
