// Elevation tiles downloaded from the loopback server serving a folder of
// archives as the elevation host: keys from wanted to pending to cached,
// the archive kept unchanged in the disk cache, and a new model with
// downloads off drawing the same frame from it.
#include <gtest/gtest.h>

#include <algorithm>
#include <chrono>
#include <cstdio>
#include <filesystem>
#include <memory>
#include <string>
#include <thread>
#include <vector>

#include "common/geometry/Qnr.h"
#include "common/geometry/QnrTile.h"
#include "fixtures/ElevationArchiveWriter.h"
#include "render/GMapRenderer.h"
#include "render/RenderTestSupport.h"
#include "render/RendererFixture.h"
#include "render/layers/LoopbackDownloads.h"
#include "render/layers/relief/GRenderLayer_ElevationMap.h"
#include "render/layers/tiles/TilePath.h"
#include "support/TempDir.h"
#include "support/TileFolderHost.h"

using namespace zcore;
using namespace std::chrono_literals;
using zgeo_test::Canvas;

namespace {

// Writes one synthetic elevation archive into a served folder, then follows its tile through the
// layer's pending, cached and missing sets. The node number chosen in the set-up ties everything
// together: it names the served file, the node drawn and the disk cache entry. A frame has to
// request the tile before polling can empty the pending set, and another frame is needed to draw
// what arrived.
class ElevationDownloads : public zgeo_test::LoopbackDownloadTest {
 protected:
  void SetUp() override {
    LoopbackDownloadTest::SetUp();
    QnrTile tile;
    tile.set_qnr(qnr_from_point(zgeo_test::monaco_center(), 12));
    qnr = qnr_from_point(tile.center(), 12);
    std::vector<int16_t> heights(17 * 17);
    // Heights climb by 37 and wrap below 900, so sample 24 is 888 and sample 25 is 25; the steep
    // steps give the relief something to show.
    for (size_t i = 0; i < heights.size(); ++i) heights[i] = static_cast<int16_t>((i * 37) % 900);
    archive = zgeo_fixtures::write_elevation_archive(17, 17, heights);
    std::string relative;
    // The empty prefix yields just the relative path, built by the same function that later gives
    // the expected request path.
    tile_path("", "zip", qnr, 0, relative);
    std::filesystem::create_directories(std::filesystem::path(folder.path("dem/" + relative)).parent_path());
    folder.write("dem/" + relative, archive);
    zgeo_test::serve_tile_folder(server, folder.path("dem"), folder.path("none"));
  }
  // Draws the node centred at a scale where elevation tiles show.
  void draw(GRenderLayer_ElevationMap& layer, GMapRenderer& r, GMapDataManager& manager, Canvas& canvas) {
    ASSERT_EQ(r.init(&canvas.gfx, &manager), 0u);
    QnrTile tile;
    tile.set_qnr(qnr);
    r.set_center(tile.center());
    r.set_resolution(0x20000);
    r.set_map_type(3);
    // Comes after the centre and resolution are set and before the layer draws with them.
    r.refresh_projection();
    layer.begin_draw(r, 93);
    layer.draw_qnode(r, 93, qnr);
    layer.end_draw(r, 93);
  }
  zgeo_test::TempDir folder;
  // Kept so the disk cache file can be compared with the served bytes.
  zgeo_fixtures::Bytes archive;
  uint32_t qnr = 0;
};

}  // namespace

TEST_F(ElevationDownloads, WantedPendingCachedAndDrawnAgainOffline) {
  // Declared outside the block so the pixels outlive the first manager, renderer and layer, which
  // are destroyed before the offline run.
  std::vector<uint32_t> online_frame;
  {
    GMapDataManager manager;
    ASSERT_EQ(start(manager, true), 0u);
    Canvas canvas(96, 96);
    GMapRenderer r;
    GRenderLayer_ElevationMap layer(93);
    draw(layer, r, manager, canvas);
    ASSERT_EQ(layer.pending_tiles().size(), 1u);
    EXPECT_EQ(layer.pending_tiles()[0], (TileKey{qnr, 0}));
    EXPECT_TRUE(layer.has_missing_tiles());
    ASSERT_TRUE(poll_until(manager, [&] { return layer.pending_tiles().empty(); }));
    EXPECT_TRUE(layer.missing_tiles().empty());
    bool asked = false;
    std::string path;
    tile_path("/data/bitmaps/nasa/dem/", "zip", qnr, 0, path);
    // Searching backwards from position 0 can match only at the start, so this tests that the host
    // begins with the prefix.
    for (const auto& rec : server.requests()) asked |= rec.target == path && rec.host.rfind("dem.", 0) == 0;
    EXPECT_TRUE(asked) << path;
    // The next frame reads the stored archive.
    std::fill(canvas.pixels.begin(), canvas.pixels.end(), 0xFFFFFFFFu);
    // The canvas was just reset to white, the offline canvas's starting colour, so the two frames
    // can be compared pixel by pixel.
    draw(layer, r, manager, canvas);
    EXPECT_EQ(layer.cached_tiles(), 1u);
    EXPECT_TRUE(layer.pending_tiles().empty());
    online_frame = canvas.pixels;
  }
  EXPECT_EQ(zgeo_test::read_whole_file(cached_tile_file(qnr, 0, 'd')), std::string(archive.begin(), archive.end()));

  GMapDataManager manager;
  ASSERT_EQ(start(manager, false), 0u);
  Canvas canvas(96, 96, 0xFFFFFFFFu);
  GMapRenderer r;
  GRenderLayer_ElevationMap layer(93);
  draw(layer, r, manager, canvas);
  EXPECT_TRUE(layer.pending_tiles().empty());
  const std::vector<uint32_t> offline = canvas.pixels;
  EXPECT_EQ(offline, online_frame);
  size_t untouched = 0;
  for (uint32_t px : offline) untouched += px == 0xFFFFFFFFu;
  // Two blank frames would also be equal, so more than 500 of the 9216 pixels must differ from
  // white.
  EXPECT_LT(untouched + 500, offline.size()) << "the tile is drawn";
}

TEST_F(ElevationDownloads, AbsentArchiveIsRecordedMissing) {
  GMapDataManager manager;
  ASSERT_EQ(start(manager, true), 0u);
  Canvas canvas(32, 32);
  GMapRenderer r;
  GRenderLayer_ElevationMap layer(93);
  ASSERT_EQ(r.init(&canvas.gfx, &manager), 0u);
  r.set_center(zgeo_test::monaco_center());
  r.set_resolution(0x20000);
  r.refresh_projection();
  layer.begin_draw(r, 93);
  // The neighbouring node number has no archive in the folder; asking for it directly queues the
  // download without drawing a frame.
  EXPECT_FALSE(layer.get_tile(qnr + 1, &manager, nullptr));
  ASSERT_TRUE(poll_until(manager, [&] { return layer.pending_tiles().empty(); }));
  // An empty pending set alone would also fit a tile never requested; the missing entry shows the
  // request ended in failure.
  EXPECT_EQ(layer.missing_tiles().size(), 1u);
}
