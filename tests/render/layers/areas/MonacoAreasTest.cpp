// The land use, buildings, parks, harbour basins and sea of Monaco
// converted from OpenStreetMap, drawn with the background and the area
// layers alone and together with the roads-only frame's layers. Reviewed by
// eye when written: the coast and the harbours, buildings filled and
// outlined at 1 m per pixel, and no seam along QNode borders.
#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "render/AreaFrameLayers.h"
#include "render/RenderDataSupport.h"

namespace {

struct AreasView {
  const char* name;
  double metres_per_pixel;
  bool night;
  bool with_roads;
};

TEST(MonacoAreas, Goldens) {
  ZGEO_REQUIRE_RENDER_DATA();
  const std::vector<AreasView> views = {
      {"monaco_areas_z13_day", 4.5, false, true},         {"monaco_areas_z13_night", 4.5, true, true},
      {"monaco_areas_z15_day", 1.0, false, true},         {"monaco_areas_z15_night", 1.0, true, true},
      {"monaco_areas_only_z13_day", 4.5, false, false},   {"monaco_areas_only_z15_day", 1.0, false, false},
      {"monaco_areas_only_z15_night", 1.0, true, false},  {"monaco_areas_z9_day", 60.0, false, true},
      {"monaco_areas_z10_day", 30.0, false, true},        {"monaco_areas_z11_day", 15.0, false, true},
  };
  for (const AreasView& v : views) {
    zgeo_render::FrameOptions o = zgeo_test::monaco_options();
    o.resolution = zgeo_render::resolution_for_metres_per_pixel(v.metres_per_pixel);
    o.night = v.night;
    o.layers = zgeo_render::area_frame_layers(v.with_roads);
    EXPECT_TRUE(zgeo_test::frame_matches_golden(o, v.name));
  }
}

}  // namespace
