// Frames of the converted Monaco extract: the QNode lists against a plain
// enumeration of the container's nodes, and the golden frames of its QNode
// outlines and of a tilted view with sky and a marker ring.
#include <gtest/gtest.h>

#include <algorithm>
#include <string>
#include <vector>

#include "common/geometry/Qnr.h"
#include "common/geometry/QnrTile.h"
#include "mapdata/areas/GGeoArea_bbox.h"
#include "mapdata/store/GMapDataManager.h"
#include "render/GMapRenderer.h"
#include "render/RenderDataSupport.h"
#include "support/ImageCompare.h"

namespace {

const std::string kGoldenDir = std::string(ZGEO_SOURCE_DIR) + "/tests/render/golden";

// Every tile of the level that meets the box, in row and column order, and
// is a node of the container.
std::vector<uint32_t> plain_enumeration(zcore::GMapDataManager& manager, uint32_t level, const zcore::GGeoRect& box) {
  zcore::GGeoArea_bbox area;
  area.x = box.x, area.y = box.y, area.width = box.width, area.height = box.height;
  const uint32_t shift = 32 - level;
  const uint32_t x0 = box.x >> shift, x1 = static_cast<uint32_t>((uint64_t{box.x} + box.width) >> shift);
  const uint32_t y0 = box.y >> shift, y1 = static_cast<uint32_t>((uint64_t{box.y} + box.height) >> shift);
  std::vector<uint32_t> out;
  for (uint32_t y = y0; y <= y1; ++y) {
    for (uint32_t x = x0; x <= x1; ++x) {
      zcore::QnrTile tile;
      tile.set_qnr(zcore::qnr_make(x, y, level));
      if (area.intersects_qnode(tile) && manager.find_qnode(tile.qnr()) == 0) out.push_back(tile.qnr());
    }
  }
  std::sort(out.begin(), out.end());
  return out;
}

TEST(MonacoFrame, ListsAreThePlainEnumerationOfTheVisibleNodes) {
  ZGEO_REQUIRE_RENDER_DATA();
  struct View {
    const char* what;
    int32_t rotation, tilt;
    double mpp;
  } views[] = {{"flat", 0, 0, 4.5}, {"rotated", 90, 0, 4.5}, {"tilted", 0, 105, 4.5}, {"close and tilted", 33, 105, 1.0}};
  for (const View& v : views) {
    zgeo_render::FrameOptions o = zgeo_test::monaco_options(v.tilt);
    o.rotation = v.rotation;
    o.resolution = zgeo_render::resolution_for_metres_per_pixel(v.mpp);
    zgeo_render::MapFrame frame;
    std::string error;
    ASSERT_TRUE(frame.open(o, &error)) << error;
    zcore::GMapRenderer& r = frame.renderer();
    r.collect_visible_qnodes();
    const uint32_t range = r.level_range(r.qnode_zoom_level());
    ASSERT_LE(range & 15, range >> 4) << v.what;
    uint32_t total = 0;
    for (uint32_t level = range & 15; level <= range >> 4; ++level) {
      const zcore::GVector<uint32_t>* list = r.qnodes_of_level(level);
      ASSERT_NE(list, nullptr) << v.what;
      std::vector<uint32_t> got(list->begin(), list->end());
      std::sort(got.begin(), got.end());
      EXPECT_EQ(got, plain_enumeration(frame.manager(), level, r.visible_box())) << v.what << " level " << level;
      total += list->size();
    }
    EXPECT_GT(total, 0u) << v.what;
  }
}

zgeo_render::Image draw(zgeo_render::FrameOptions o, bool marker) {
  zgeo_render::MapFrame frame;
  std::string error;
  EXPECT_TRUE(frame.open(o, &error)) << error;
  if (marker) frame.renderer().background().add_marker(frame.renderer().center());
  frame.draw();
  return frame.image();
}

TEST(MonacoFrame, QNodeOutlines) {
  ZGEO_REQUIRE_RENDER_DATA();
  zgeo_render::FrameOptions o = zgeo_test::monaco_options();
  o.layers = {0x8000, 0x8A00};
  EXPECT_TRUE(zgeo_test::matches_golden(draw(o, false), kGoldenDir, "monaco_qnodes"));
  o.tilt = 105;
  EXPECT_TRUE(zgeo_test::matches_golden(draw(o, false), kGoldenDir, "monaco_qnodes_tilted"));
}

TEST(MonacoFrame, TiltedSkyAndMarker) {
  ZGEO_REQUIRE_RENDER_DATA();
  zgeo_render::FrameOptions o = zgeo_test::monaco_options(105);
  o.rotation = 20;
  // The background and the other layers without map data: the map-data
  // layers drawn later leave the frame unchanged.
  for (const uint16_t* id = zcore::draw_order_of(0); *id != zcore::kEndOfList; ++id) {
    if ((*id & 0xC000) != 0) o.layers.push_back(*id);
  }
  EXPECT_TRUE(zgeo_test::matches_golden(draw(o, true), kGoldenDir, "sky_marker_tilted"));
}

}  // namespace
