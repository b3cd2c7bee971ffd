// Image-tile downloads against the loopback server as the numbered tile
// host: keys from wanted to pending to cached, missing or failed; the
// replies kept in the disk cache with their markers and drawn again from
// there with downloads off.
#include <gtest/gtest.h>

#include <chrono>
#include <cstdlib>
#include <cstring>
#include <filesystem>
#include <fstream>
#include <memory>
#include <mutex>
#include <set>
#include <string>
#include <thread>

#include "common/geometry/Qnr.h"
#include "common/resources/ResourceFile.h"
#include "fixtures/JpegWriter.h"
#include "fixtures/MapResourceWriter.h"
#include "render/GMapRenderer.h"
#include "render/RenderTestSupport.h"
#include "render/RendererFixture.h"
#include "render/image/TileCacheMarkers.h"
#include "render/layers/LoopbackDownloads.h"
#include "render/layers/tiles/GRenderLayer_geobitmap.h"
#include "render/layers/tiles/ImageTileRequests.h"
#include "support/LoopbackHttpServer.h"

using namespace zcore;
using namespace std::chrono_literals;
using zgeo_test::Canvas;
using zgeo_test::HttpReply;
using zgeo_test::HttpRequestRecord;
using zgeo_test::LoopbackHttpServer;

namespace {

class GeobitmapDownloads : public zgeo_test::LoopbackDownloadTest {
 protected:
  void SetUp() override {
    LoopbackDownloadTest::SetUp();
    jpeg = zgeo_fixtures::write_test_jpeg(32, 32);
    // Tile hosts answer their paths; everything else (the map server's
    // version and header) is refused at once.
    server.set_responder([this](const HttpRequestRecord& request, HttpReply& reply) {
      std::lock_guard<std::mutex> lock(mutex);
      if (request.host.rfind("t", 0) != 0) {
        reply.status = 404;
        return true;
      }
      asked.insert(request.target);
      auto it = served.find(request.target);
      if (it == served.end()) {
        reply.status = 404;
        return true;
      }
      reply = it->second;
      return true;
    });
    qnr = qnr_from_point(zgeo_test::monaco_center(), 14);
  }
  void serve(uint32_t tile, uint32_t sub, HttpReply reply) {
    std::string path;
    tile_path("/jpg/", "jpg", tile, sub, path);
    std::lock_guard<std::mutex> lock(mutex);
    served[path] = std::move(reply);
  }
  HttpReply image(std::chrono::milliseconds delay = 0ms) const {
    HttpReply r;
    r.content_type = "image/jpeg";
    r.body.assign(jpeg.begin(), jpeg.end());
    r.delay = delay;
    return r;
  }
  void begin(GRenderLayer_geobitmap& layer, GMapRenderer& r, GMapDataManager& manager, Canvas& canvas) {
    ASSERT_EQ(r.init(&canvas.gfx, &manager), 0u);
    r.set_center(zgeo_test::monaco_center());
    r.set_resolution(0x400000);
    r.refresh_projection();
    layer.set_tile_host(loopback_host("t%03x"));
    layer.begin_draw(r, layer.code());
  }
  // A map model with a renderer and an image-tile layer of code 96 on the
  // loopback tile hosts; the layer goes first.
  struct Session {
    GMapDataManager manager;
    Canvas canvas{64, 64};
    GMapRenderer r;
    std::unique_ptr<GRenderLayer_geobitmap> layer;
  };
  void open(Session& s, bool online) {
    ASSERT_EQ(start(s.manager, online), 0u);
    s.layer = std::make_unique<GRenderLayer_geobitmap>(96);
    begin(*s.layer, s.r, s.manager, s.canvas);
  }

  std::string tile_file(uint32_t tile, uint32_t sub) const { return cached_tile_file(tile, sub, 's'); }

  std::mutex mutex;
  std::map<std::string, HttpReply> served;
  std::set<std::string> asked;
  zgeo_fixtures::Bytes jpeg;
  uint32_t qnr = 0;
};

bool holds(const std::vector<TileKey>& list, TileKey key) {
  return std::find(list.begin(), list.end(), key) != list.end();
}

}  // namespace

TEST_F(GeobitmapDownloads, FromPendingToCachedMissingOrFailed) {
  serve(qnr, 0, image());
  serve(qnr, 6, image());
  HttpReply cut = image();
  cut.cut_after = 40;  // the connection closes inside the body
  serve(qnr + 2, 0, cut);
  {
    Session s;
    open(s, true);
    GMapDataManager& manager = s.manager;
    GRenderLayer_geobitmap& layer = *s.layer;
    const uint32_t six = 6;
    EXPECT_FALSE(layer.get_tile(qnr, &manager, nullptr));
    EXPECT_FALSE(layer.get_tile(qnr, &manager, &six));
    EXPECT_TRUE(holds(layer.pending_tiles(), {qnr, 0}));
    EXPECT_TRUE(holds(layer.pending_tiles(), {qnr, 6}));
    EXPECT_TRUE(layer.has_missing_tiles());
    // A pending key is not asked twice.
    layer.request_tile({qnr, 0});
    EXPECT_EQ(layer.pending_tiles().size(), 2u);
    ASSERT_TRUE(poll_until(manager, [&] { return layer.pending_tiles().empty(); }));
    EXPECT_EQ(layer.cached_tiles(), 2u);
    EXPECT_TRUE(layer.get_tile(qnr, &manager, nullptr));
    EXPECT_TRUE(layer.missing_tiles().empty());

    // 404: recorded as absent; a cut reply: asked again when next needed.
    EXPECT_FALSE(layer.get_tile(qnr + 1, &manager, nullptr));
    EXPECT_FALSE(layer.get_tile(qnr + 2, &manager, nullptr));
    ASSERT_TRUE(poll_until(manager, [&] { return layer.pending_tiles().empty(); }));
    EXPECT_TRUE(holds(layer.missing_tiles(), {qnr + 1, 0}));
    EXPECT_FALSE(holds(layer.missing_tiles(), {qnr + 2, 0}));
    EXPECT_FALSE(layer.has_missing_tiles());
    EXPECT_FALSE(layer.get_tile(qnr + 2, &manager, nullptr));
    EXPECT_TRUE(holds(layer.pending_tiles(), {qnr + 2, 0})) << "asked again";
    ASSERT_TRUE(poll_until(manager, [&] { return layer.pending_tiles().empty(); }));

    // The hosts are numbered by the level-6 ancestor.
    std::string expected;
    tile_path("/jpg/", "jpg", qnr, 6, expected);
    EXPECT_TRUE(asked.count(expected));
    bool numbered = false;
    char host[32];
    std::snprintf(host, sizeof host, "t%03x.localhost", tile_host_number(qnr));
    for (const HttpRequestRecord& rec : server.requests()) numbered |= rec.host.rfind(host, 0) == 0;
    EXPECT_TRUE(numbered) << host;
  }
  // Stored with the markers once the sinks went; a failed download left
  // nothing.
  for (uint32_t sub : {0u, 6u}) {
    std::ifstream in(tile_file(qnr, sub), std::ios::binary);
    std::string text((std::istreambuf_iterator<char>(in)), std::istreambuf_iterator<char>());
    ASSERT_EQ(text.size(), jpeg.size()) << sub;
    EXPECT_EQ(std::memcmp(text.data(), kTileCacheMarker1, 4), 0);
    EXPECT_EQ(std::memcmp(text.data() + 6, kTileCacheMarker2, 4), 0);
    EXPECT_EQ(text.substr(10), std::string(jpeg.begin() + 10, jpeg.end()));
  }
  EXPECT_FALSE(std::filesystem::exists(tile_file(qnr + 1, 0)));
  EXPECT_FALSE(std::filesystem::exists(tile_file(qnr + 2, 0)));

  // Downloads off: the same tiles from the disk cache.
  Session s;
  open(s, false);
  GMapDataManager& offline = s.manager;
  GRenderLayer_geobitmap& layer = *s.layer;
  const uint32_t six = 6;
  EXPECT_TRUE(layer.get_tile(qnr, &offline, nullptr));
  EXPECT_TRUE(layer.get_tile(qnr, &offline, &six));
  EXPECT_FALSE(layer.get_tile(qnr + 2, &offline, nullptr));
  EXPECT_FALSE(layer.has_missing_tiles()) << "nothing is asked offline";
}

TEST_F(GeobitmapDownloads, BusySlotsKeepKeysWanted) {
  for (uint32_t i = 0; i < 5; ++i) serve(qnr + i, 0, image(300ms));
  Session s;
  open(s, true);
  GMapDataManager& manager = s.manager;
  GRenderLayer_geobitmap& layer = *s.layer;
  // Let the manager's own first requests end.
  poll_until(manager, [] { return false; }, 300ms);
  for (uint32_t i = 0; i < 5; ++i) layer.request_tile({qnr + i, 0});
  EXPECT_LE(layer.pending_tiles().size(), 3u);
  EXPECT_GE(layer.wanted_tiles().size(), 2u);
  EXPECT_TRUE(layer.has_missing_tiles());
  // The renderer's half of need_map_data starts the wanted keys as slots
  // come free, in map types 1 and 2 only.
  s.r.set_layer(96, s.layer.release(), true);
  GRenderLayer_geobitmap& owned = *static_cast<GRenderLayer_geobitmap*>(s.r.get_layer(96));
  s.r.set_map_type(0);
  EXPECT_FALSE(request_missing_image_tiles(s.r));
  s.r.set_map_type(1);
  ASSERT_TRUE(poll_until(manager, [&] { return !request_missing_image_tiles(s.r); }));
  EXPECT_FALSE(owned.has_missing_tiles());
  EXPECT_EQ(owned.cached_tiles(), 5u);
}

TEST_F(GeobitmapDownloads, ALayerThatGoesFirstWithdrawsItsRequests) {
  serve(qnr, 0, image(2000ms));
  Session s;
  open(s, true);
  GMapDataManager& manager = s.manager;
  s.layer->request_tile({qnr, 0});
  ASSERT_EQ(s.layer->pending_tiles().size(), 1u);
  s.layer.reset();
  // No completion reaches the layer that went.
  poll_until(manager, [] { return false; }, 300ms);
  EXPECT_FALSE(std::filesystem::exists(tile_file(qnr, 0)));
}

TEST_F(GeobitmapDownloads, ATileTheHostLacksShowsThePlaceholder) {
  // Item 28 as zgeo-mkres writes it, read when the layer is made.
  files.dir.write("resource.db", zgeo_fixtures::write_map_resources(zgeo_fixtures::default_map_resources({})));
  ASSERT_EQ(ResourceFile::instance().open(files.dir.u16("resource.db").c_str()), 0u);
  Session s;
  open(s, true);
  GRenderLayer_geobitmap& layer = *s.layer;
  ASSERT_TRUE(layer.has_placeholder_document());
  // Map type 1 draws the tiles whole; the level-14 node covers the whole
  // 64 x 64 view at this resolution.
  s.r.set_map_type(1);
  layer.begin_draw(s.r, 96);
  layer.draw_qnode(s.r, 96, qnr);
  EXPECT_EQ(s.canvas.count_not(0xFF000000), 0) << "nothing to draw yet";
  ASSERT_TRUE(poll_until(s.manager, [&] { return layer.pending_tiles().empty(); }));
  ASSERT_TRUE(holds(layer.missing_tiles(), {qnr, 0})) << "404: absent";
  layer.begin_draw(s.r, 96);
  layer.draw_qnode(s.r, 96, qnr);
  layer.end_draw(s.r, 96);
  // The placeholder's greys (ground, hatching, frame) over the tile's part
  // of the view (the view's centre lies near the tile's edge).
  int32_t covered = 0;
  for (uint32_t p : s.canvas.pixels) {
    if (p == 0xFF000000) continue;
    ++covered;
    const int r = p & 0xFF, g = (p >> 8) & 0xFF, b = (p >> 16) & 0xFF;
    ASSERT_TRUE(r >= 0xa0 && r <= 0xe4 && std::abs(g - r) <= 12 && std::abs(b - (r - 8)) <= 12)
        << std::hex << p;
  }
  EXPECT_GT(covered, 64 * 64 / 2);
  EXPECT_EQ(layer.cached_tiles(), 0u);
}
