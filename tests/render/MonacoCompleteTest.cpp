// The complete Monaco map: every layer the normal map type draws, with
// every point-of-interest category shown, a route of real road elements and
// the maneuver arrow at one of its junctions; golden frames by day and by
// night at 4.5 and 1 m per pixel, and selections on a drawn restaurant and
// on the route line.
#include <gtest/gtest.h>

#include <string>

#include "common/core/ProcessState.h"
#include "common/geometry/Qnr.h"
#include "mapdata/names/GPoiReader.h"
#include "mapdata/store/GMapDataManager.h"
#include "mapdata/store/GPackageRef.h"
#include "render/CompleteFrame.h"
#include "render/GMapRenderer.h"
#include "render/RenderDataSupport.h"
#include "render/selection/GSelArea.h"
#include "support/ImageCompare.h"

namespace {

struct View {
  const char* name;
  double mpp;
  bool night;
};

class MonacoComplete : public ::testing::TestWithParam<View> {};

// The street table's buckets depend on how many tables the process made
// before (the XOR masks come from a process-wide counter), and with them
// the order in which streets are drawn: every frame starts from a clean
// process, so the goldens do not depend on the tests run before.
bool open_complete(zgeo_render::MapFrame& frame, zgeo_render::CompleteOverlays& overlays, double mpp, bool night) {
  zcore::reset_process_state();
  zgeo_render::FrameOptions o = zgeo_test::monaco_options();
  o.resolution = zgeo_render::resolution_for_metres_per_pixel(mpp);
  o.night = night;
  std::string error;
  EXPECT_TRUE(frame.open(o, &error)) << error;
  return !::testing::Test::HasFailure() && zgeo_render::add_complete_overlays(frame, overlays);
}

TEST_P(MonacoComplete, Golden) {
  ZGEO_REQUIRE_RENDER_DATA();
  zgeo_render::CompleteOverlays overlays;
  zgeo_render::MapFrame frame;
  ASSERT_TRUE(open_complete(frame, overlays, GetParam().mpp, GetParam().night));
  EXPECT_GT(overlays.walk.elements.size(), 3u);
  frame.draw();
  EXPECT_TRUE(zgeo_test::matches_golden(frame.image(), ZGEO_SOURCE_DIR "/tests/render/golden",
                                        std::string("monaco_complete_") + GetParam().name));
}

INSTANTIATE_TEST_SUITE_P(Views, MonacoComplete,
                         ::testing::Values(View{"4_5m_day", 4.5, false}, View{"4_5m_night", 4.5, true},
                                           View{"1m_day", 1.0, false}, View{"1m_night", 1.0, true}),
                         [](const auto& info) { return std::string(info.param.name); });

// The first restaurant with a phone in the level-14 packages of the extract.
bool restaurant_with_phone(zcore::GMapDataManager& manager, zcore::PoiRecord* out) {
  const zcore::GGeoRect box = manager.dataset_bounds(0);
  for (uint32_t y = box.y >> 18; y <= (box.y + box.height) >> 18; ++y) {
    for (uint32_t x = box.x >> 18; x <= (box.x + box.width) >> 18; ++x) {
      const uint32_t qnr = zcore::qnr_make(x, y, 14);
      zcore::GPackageRef ref;
      if (manager.get_package(qnr, 68, ref) != zcore::kOk || ref.size() == 0) continue;
      zcore::GBitReader bits(ref.data(), ref.size());
      zcore::GPoiReader poi;
      zcore::PackedGeoCoordinate centre;
      zcore::qnr_center(qnr, centre);
      poi.origin_x = centre.x, poi.origin_y = centre.y;
      if (poi.open(bits, true) != zcore::kOk) continue;
      const uint32_t n = poi.seek_category(22, bits);
      for (uint32_t i = 0; i < n; ++i) {
        zcore::PoiRecord p;
        if (poi.read_next(bits, p) != zcore::kOk) break;
        if (p.phone.length() == 0 || p.name.length() == 0) continue;
        *out = p;
        return true;
      }
    }
  }
  return false;
}

TEST(MonacoCompleteSelection, RestaurantGivesNamePhoneAndPositionAndTheRouteLineItsRecord) {
  ZGEO_REQUIRE_RENDER_DATA();
  zgeo_render::MapFrame frame;
  zgeo_render::CompleteOverlays overlays;
  ASSERT_TRUE(open_complete(frame, overlays, 1.0, false));
  frame.draw();
  zcore::GMapRenderer& r = frame.renderer();
  zcore::PoiRecord restaurant;
  ASSERT_TRUE(restaurant_with_phone(frame.manager(), &restaurant)) << "no restaurant with a phone in the extract";
  // The restaurant drawn at the centre of a frame of the same scale.
  const zcore::PackedGeoCoordinate view_centre = r.center();
  r.set_center({restaurant.x, restaurant.y});
  frame.draw();
  zcore::GfxPoint at;
  ASSERT_TRUE(r.geo_to_pixel({restaurant.x, restaurant.y}, true, &at));
  ASSERT_EQ(r.select_objects(zcore::GSelArea_point(at.x, at.y), nullptr, 0), 0u);
  bool found = false;
  for (const zcore::SelectionRecord& s : r.selection()) {
    if (s.layer_id != 68 || s.value != 22 || !(s.position == zcore::PackedGeoCoordinate{restaurant.x, restaurant.y})) {
      continue;
    }
    zcore::GString expected = restaurant.name;
    expected.append(u'\n');
    expected.append(restaurant.phone);
    EXPECT_EQ(std::u16string(s.text.c_str(), s.text.length()), std::u16string(expected.c_str(), expected.length()));
    found = true;
  }
  EXPECT_TRUE(found);

  r.set_center(view_centre);
  // A point of the route between two of its vertices, on screen.
  const std::vector<zcore::PackedGeoCoordinate>& p = overlays.walk.points;
  bool hit = false;
  for (size_t i = 1; i < p.size() && !hit; ++i) {
    const zcore::PackedGeoCoordinate mid{p[i - 1].x + (p[i].x - p[i - 1].x) / 2, p[i - 1].y + (p[i].y - p[i - 1].y) / 2};
    zcore::GfxPoint m;
    if (!r.geo_to_pixel(mid, true, &m) || m.x < 20 || m.y < 20 || m.x > r.width() - 20 || m.y > r.height() - 20) continue;
    const uint16_t route_ids[] = {0x4100};
    ASSERT_EQ(r.select_objects(zcore::GSelArea_point(m.x, m.y), route_ids, 1), 0u);
    ASSERT_EQ(r.selection().size(), 1u);
    EXPECT_EQ(r.selection()[0].layer_id, 0x4100);
    EXPECT_EQ(r.selection()[0].value, 0xFFFFFFFFu);
    hit = true;
  }
  EXPECT_TRUE(hit);
}

}  // namespace
