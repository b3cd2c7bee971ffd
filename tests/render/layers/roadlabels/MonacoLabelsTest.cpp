// The streets of Monaco with their names, road numbers and exit badges:
// the road layers, the street pass and the label layers only, so that
// layers landing later leave these frames unchanged.
#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "render/RenderDataSupport.h"
#include "render/RoadFrameLayers.h"

namespace {

struct LabelsView {
  const char* name;
  double metres_per_pixel;
  bool night;
  double latitude, longitude;
};

TEST(MonacoLabels, Goldens) {
  ZGEO_REQUIRE_RENDER_DATA();
  const std::vector<LabelsView> views = {
      {"monaco_labels_z13_day", 4.5, false, 43.7384, 7.4246},
      {"monaco_labels_z13_night", 4.5, true, 43.7384, 7.4246},
      {"monaco_labels_z15_day", 1.0, false, 43.7384, 7.4246},
      {"monaco_labels_z15_night", 1.0, true, 43.7384, 7.4246},
      {"monaco_labels_z9_day", 60.0, false, 43.7384, 7.4246},
      {"monaco_labels_z10_day", 30.0, false, 43.7384, 7.4246},
      {"monaco_labels_z11_day", 15.0, false, 43.7384, 7.4246},
      // The A8 near its exit 58.
      {"monaco_labels_exit58", 4.5, false, 43.7616, 7.4470},
  };
  for (const LabelsView& v : views) {
    zgeo_render::FrameOptions o = zgeo_test::monaco_options();
    o.resolution = zgeo_render::resolution_for_metres_per_pixel(v.metres_per_pixel);
    o.night = v.night;
    o.latitude = v.latitude;
    o.longitude = v.longitude;
    o.layers = zgeo_render::road_label_frame_layers();
    EXPECT_TRUE(zgeo_test::frame_matches_golden(o, v.name));
  }
}

}  // namespace
