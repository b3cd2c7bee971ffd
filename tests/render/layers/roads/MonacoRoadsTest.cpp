// The streets of Monaco converted from OpenStreetMap, drawn with the
// background, the road layers and the street pass only, so that layers
// landing later leave these frames unchanged. Reviewed by eye when
// written: the road hierarchy, dashed tunnels, the harbour roads and no gap
// or doubled cap where a road crosses a QNode border.
#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "render/RenderDataSupport.h"
#include "render/RoadFrameLayers.h"
#include "support/ImageCompare.h"

namespace {

const std::string kGoldenDir = std::string(ZGEO_SOURCE_DIR) + "/tests/render/golden";

struct RoadsView {
  const char* name;
  double metres_per_pixel;
  bool night;
  int32_t rotation;
  int32_t tilt;
};

zgeo_render::Image draw(const RoadsView& v) {
  zgeo_render::FrameOptions o = zgeo_test::monaco_options(v.tilt);
  o.resolution = zgeo_render::resolution_for_metres_per_pixel(v.metres_per_pixel);
  o.night = v.night;
  o.rotation = v.rotation;
  o.layers = zgeo_render::road_frame_layers();
  zgeo_render::MapFrame frame;
  std::string error;
  EXPECT_TRUE(frame.open(o, &error)) << error;
  frame.draw();
  return frame.image();
}

TEST(MonacoRoads, Goldens) {
  ZGEO_REQUIRE_RENDER_DATA();
  const std::vector<RoadsView> views = {
      {"monaco_roads_z13_day", 4.5, false, 0, 0},
      {"monaco_roads_z13_night", 4.5, true, 0, 0},
      {"monaco_roads_z15_day", 1.0, false, 0, 0},
      {"monaco_roads_z15_night", 1.0, true, 0, 0},
      {"monaco_roads_z13_turned_tilted", 4.5, false, 43, 105},
      // The coarse views: QNode zoom levels 9, 10 and 11.
      {"monaco_roads_z9_day", 60.0, false, 0, 0},
      {"monaco_roads_z10_day", 30.0, false, 0, 0},
      {"monaco_roads_z11_day", 15.0, false, 0, 0},
  };
  for (const RoadsView& v : views) EXPECT_TRUE(zgeo_test::matches_golden(draw(v), kGoldenDir, v.name)) << v.name;
}

}  // namespace
