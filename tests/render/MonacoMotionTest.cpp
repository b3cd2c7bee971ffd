// The Monaco view in motion: the golden frame of its QNode outlines part
// way into a rotation and a tilt on the manual clock, and the map point
// under the pixel of a named street's node.
#include <gtest/gtest.h>

#include <cstdlib>
#include <string>

#include "common/geometry/PackedGeoCoordinate.h"
#include "common/time/Clock.h"
#include "osm2cdt/OsmReader.h"
#include "render/GMapRenderer.h"
#include "render/RenderDataSupport.h"
#include "render/RendererFixture.h"
#include "render/layers/GRenderLayer.h"
#include "render/selection/GSelArea.h"
#include "support/ImageCompare.h"

namespace {

// Checks that the map view and its pixels agree, both in mid-animation and at rest. One test steps
// a manual clock through a combined rotation and tilt and compares the frame with a golden image.
// The others open the view at several rotations and tilts, send a street node to its pixel and
// back, and compare a selection hit's position with the clicked pixel. The visible nodes are
// collected before projecting with the on-screen check.
const std::string kGoldenDir = std::string(ZGEO_SOURCE_DIR) + "/tests/render/golden";

// Rotations and tilts of the Monaco view.
struct View {
  // Rotation is not in degrees: 43 is about 30 degrees, so 470 is about 330, a similar turn the
  // other way.
  int32_t rotation, tilt;
};
const View kViews[] = {{0, 0}, {43, 0}, {0, 105}, {470, 105}};

// Returns the outcome as well as recording a failure, because the fatal ASSERT macros only work in
// functions returning void; callers assert on the result.
bool open_view(zgeo_render::MapFrame& frame, const View& v) {
  zgeo_render::FrameOptions o = zgeo_test::monaco_options(v.tilt);
  o.rotation = v.rotation;
  std::string error;
  const bool opened = frame.open(o, &error);
  EXPECT_TRUE(opened) << error;
  return opened;
}

TEST(MonacoMotion, QNodeOutlinesInARotationAndTilt) {
  ZGEO_REQUIRE_RENDER_DATA();
  zcore::ManualClock clock(40000);
  // Installed before the frame opens, so the animations take their time from this clock and not
  // from real time, which keeps the golden frame repeatable.
  zcore::ScopedClock scoped(clock);
  zgeo_render::FrameOptions o = zgeo_test::monaco_options();
  o.layers = {0x8000, 0x8A00};
  zgeo_render::MapFrame frame;
  std::string error;
  ASSERT_TRUE(frame.open(o, &error)) << error;
  zcore::GMapRenderer& r = frame.renderer();
  ASSERT_EQ(r.orientation(), 0);
  ASSERT_EQ(r.tilt(), 0);
  r.animate_orientation(43);  // 30 degrees
  r.set_perspective(105, true);
  // Frames every 16 ms up to 512 ms.
  for (uint32_t ms = 16; ms <= 512; ms += 16) {
    clock.advance_ms(16);
    ASSERT_TRUE(r.is_invalidated(nullptr));
    // Clears the change mark, so that the next step's check must be satisfied by new movement and
    // not by this one.
    r.set_changed(false);
  }
  EXPECT_EQ(r.tilt(), 51);
  // Both movements must still be under way: the tilt is at 51 of 105, the rotation past 30 of 43.
  EXPECT_GT(r.orientation(), 30);
  EXPECT_LT(r.orientation(), 43);
  frame.draw();
  EXPECT_TRUE(zgeo_test::matches_golden(frame.image(), kGoldenDir, "monaco_motion"));
}

TEST(MonacoMotion, TheNodeOfANamedStreetComesBackFromItsPixel) {
  ZGEO_REQUIRE_RENDER_DATA();
  const std::string extract = std::string(ZGEO_SHARED_DATA_DIR) + "/osm/monaco.osm.pbf";
  const zgeo_osm::OsmExtract osm = zgeo_osm::read_osm_file(extract);
  const zgeo_osm::OsmWay* street = nullptr;
  // There is no break, so when several ways share the name, the last one is used.
  for (const zgeo_osm::OsmWay& w : osm.ways) {
    if (w.road.name == "Boulevard des Moulins") street = &w;
  }
  // Any named street when the extract lacks that one.
  for (const zgeo_osm::OsmWay& w : osm.ways) {
    // At least three nodes ensure that the middle index taken below is not an end of the way: with
    // three, 3 / 2 gives node 1.
    if (!street && !w.road.name.empty() && w.nodes.size() >= 3) street = &w;
  }
  ASSERT_NE(street, nullptr);
  const zgeo_osm::NodeLocation at = osm.nodes.at(street->nodes[street->nodes.size() / 2]);
  // The extract stores degrees as integers scaled by ten million, so 437400000 stands for 43.74.
  const zcore::PackedGeoCoordinate node = zcore::PackedGeoCoordinate::from_packed(
      zcore::packed_from_degrees(at.lat / 1e7, at.lon / 1e7));

  for (const View& v : kViews) {
    zgeo_render::MapFrame frame;
    ASSERT_TRUE(open_view(frame, v));
    zcore::GMapRenderer& r = frame.renderer();
    r.collect_visible_qnodes();
    zcore::GfxPoint pixel{0, 0};
    ASSERT_TRUE(r.geo_to_pixel(node, true, &pixel)) << "on screen";
    zcore::PackedGeoCoordinate back{0, 0};
    r.pixel_to_geo(pixel.x, pixel.y, &back);
    // One pixel's ground distance around the node, the larger axis.
    zcore::PackedGeoCoordinate right{0, 0}, below{0, 0};
    r.pixel_to_geo(pixel.x + 1, pixel.y, &right);
    r.pixel_to_geo(pixel.x, pixel.y + 1, &below);
    // Rotation mixes the axes and tilt stretches the ground covered by a pixel, so the tolerance
    // is the largest change found in either coordinate for a step right or down.
    const int64_t step = std::max({std::abs(zcore::coordinate_delta(right.x, back.x)),
                                   std::abs(zcore::coordinate_delta(right.y, back.y)),
                                   std::abs(zcore::coordinate_delta(below.x, back.x)),
                                   std::abs(zcore::coordinate_delta(below.y, back.y))});
    EXPECT_LE(std::abs(zcore::coordinate_delta(back.x, node.x)), step) << v.rotation << " " << v.tilt;
    EXPECT_LE(std::abs(zcore::coordinate_delta(back.y, node.y)), step) << v.rotation << " " << v.tilt;
  }
}

// Answers every selection with one hit at the selection centre.
class HitEverything : public zcore::GRenderLayer {
 public:
  void select(zcore::GMapRenderer& r, uint16_t id, const zcore::GSelArea& area) override {
    // The position is left unset; the renderer derives it from the area passed along, and that is
    // what the test checks.
    zcore::SelectionRecord hit;
    hit.layer_id = id;
    r.add_selection(hit, nullptr, area);
  }
};

TEST(MonacoMotion, AHitComesBackWithTheMapPositionOfTheClickedPixel) {
  ZGEO_REQUIRE_RENDER_DATA();
  for (const View& v : kViews) {
    zgeo_render::MapFrame frame;
    ASSERT_TRUE(open_view(frame, v));
    zcore::GMapRenderer& r = frame.renderer();
    ASSERT_NE(r.data_level_of(53), zcore::GMapRenderer::kAbsentLevel) << "streets in the extract";
    // Replaces the real street layer; the renderer owns the new one and deletes it.
    r.set_layer(53, new HitEverything, true);
    // Restricting the selection to this id keeps other layers from adding hits, so exactly one
    // record is expected.
    const uint16_t ids[] = {53};
    ASSERT_EQ(r.select_objects(zcore::GSelArea_point(700, 500), ids, 1), 0u);
    ASSERT_EQ(r.selection().size(), 1u);
    zcore::PackedGeoCoordinate expected{0, 0};
    r.pixel_to_geo(700, 500, &expected);
    // Both positions come from the same pixel, so they must match exactly; only the way back to
    // pixels gets a tolerance.
    EXPECT_EQ(r.selection()[0].position.x, expected.x);
    EXPECT_EQ(r.selection()[0].position.y, expected.y);
    zcore::GfxPoint s{0, 0};
    r.collect_visible_qnodes();
    EXPECT_TRUE(r.geo_to_pixel(r.selection()[0].position, true, &s));
    const int32_t allowed = zgeo_test::projection_step(r, r.selection()[0].position);
    EXPECT_LE(std::abs(s.x - 700), allowed) << v.rotation << " " << v.tilt;
    EXPECT_LE(std::abs(s.y - 500), allowed) << v.rotation << " " << v.tilt;
  }
}

}  // namespace
