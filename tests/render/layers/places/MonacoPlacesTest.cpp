// Monaco's place names, its border and its park and block labels over the
// areas and roads converted from OpenStreetMap, by day and night at 4.5 m
// per pixel and at zoom levels 9 to 11.
#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "render/PlaceFrameLayers.h"
#include "render/RenderDataSupport.h"

namespace {

struct PlacesView {
  const char* name;
  double metres_per_pixel;
  bool night;
};

TEST(MonacoPlaces, Goldens) {
  ZGEO_REQUIRE_RENDER_DATA();
  const std::vector<PlacesView> views = {
      {"monaco_places_z13_day", 4.5, false}, {"monaco_places_z13_night", 4.5, true},
      {"monaco_places_z9_day", 60.0, false}, {"monaco_places_z10_day", 30.0, false},
      {"monaco_places_z11_day", 15.0, false},
  };
  for (const PlacesView& v : views) {
    zgeo_render::FrameOptions o = zgeo_test::monaco_options();
    o.resolution = zgeo_render::resolution_for_metres_per_pixel(v.metres_per_pixel);
    o.night = v.night;
    o.layers = zgeo_render::place_frame_layers();
    EXPECT_TRUE(zgeo_test::frame_matches_golden(o, v.name));
  }
}

}  // namespace
