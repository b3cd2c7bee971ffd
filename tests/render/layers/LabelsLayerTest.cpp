// The labels layer's frame start: road-number labels dropped at a zoom
// change, the text matrix of tilted views and the label grid.
#include <gtest/gtest.h>

#include "common/geometry/GeoMath.h"
#include "render/GMapRenderer.h"
#include "render/RendererFixture.h"

namespace {

using zcore::GMapRenderer;
using zcore::RoadNumberLabel;
using zgeo_test::Canvas;

class LabelsLayer : public zgeo_test::RendererTest {
 protected:
  // The caller gets a label made with new and passes it to add_road_label(), which takes it over:
  // an empty text is freed there, so the pointer must not be used afterwards.
  RoadNumberLabel* label(const char16_t* text) {
    auto* l = new RoadNumberLabel;
    l->point = zgeo_test::monaco_center();
    l->text = zcore::GString(text);
    return l;
  }
};

TEST_F(LabelsLayer, RoadLabelsLastUntilTheZoomLevelChanges) {
  Canvas canvas(128, 128);
  GMapRenderer r;
  ASSERT_EQ(r.init(&canvas.gfx, &manager), 0u);
  r.set_center(zgeo_test::monaco_center());
  r.set_resolution(zgeo_test::resolution_for_mpp(4.5));
  r.draw();
  // The level is read after a draw because the frame start updates it. 4.5 metres per pixel gives
  // 13 and 1.0 gives 15, which is the change that drops the labels below.
  EXPECT_EQ(r.labels().zoom_level(), 13);
  r.labels().add_road_label(r, label(u""));  // freed at once
  EXPECT_EQ(r.labels().road_labels(), nullptr);
  r.labels().add_road_label(r, label(u"A8"));
  r.labels().add_road_label(r, label(u"N7"));
  ASSERT_NE(r.labels().road_labels(), nullptr);
  EXPECT_TRUE(r.labels().road_labels()->text.equals(u"N7"));  // newest first
  EXPECT_EQ(r.labels().road_labels()->country, 245u);  // no country data in the container
  r.draw();
  EXPECT_NE(r.labels().road_labels(), nullptr);
  r.set_resolution(zgeo_test::resolution_for_mpp(1.0));
  r.draw();
  EXPECT_EQ(r.labels().zoom_level(), 15);
  EXPECT_EQ(r.labels().road_labels(), nullptr);
}

TEST_F(LabelsLayer, FrameStartSetsTheTiltMatrixAndClearsTheGrid) {
  Canvas canvas(128, 128);
  GMapRenderer r;
  ASSERT_EQ(r.init(&canvas.gfx, &manager), 0u);
  r.set_tilt(105);
  r.set_orientation(40);
  // A non-zero word is planted so that the clearing at the frame start can be seen.
  r.label_grid()[3] = 0x10;
  r.draw();
  EXPECT_EQ(r.label_grid()[3], 0u);
  // For tilt 105 this is 26 x 3 - 40 = 38, as the shift drops the remainder of 105 / 4.
  const int32_t a = (105 >> 2) * 3 - 40;
  const int32_t* m = r.labels().tilt_matrix();
  EXPECT_EQ(m[0], 0x10000);
  EXPECT_EQ(m[1], zcore::sin512(a) * 256);
  EXPECT_EQ(m[2], 0);
  EXPECT_EQ(m[3], zcore::cos512(a) * 256);
}

}  // namespace
