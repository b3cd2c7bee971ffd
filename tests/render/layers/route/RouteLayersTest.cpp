// The route layers over a plain route: the distance rule of the hit test,
// the passes of one route layer (street marks, corridor and line), its hit
// test, and the composite's list of shared route layers.
#include <gtest/gtest.h>

#include <algorithm>
#include <cstring>
#include <vector>

#include "render/gfx/ExactBlender.h"
#include "render/layers/OverlayTestSupport.h"
#include "render/layers/roads/StreetPolyEntry.h"
#include "render/layers/route/GRenderLayer_route.h"
#include "render/layers/route/GRenderLayer_route_composite.h"
#include "render/PlainRoute.h"
#include "render/layers/route/PointNearSegment.h"
#include "render/selection/GSelArea.h"

using namespace zcore;
using zgeo_test::OverlayTest;
using zgeo_render::PlainLeg;
using zgeo_render::PlainRoute;

namespace {

GfxPoint fix(int32_t x, int32_t y) { return {x * 256, y * 256}; }

TEST(PointNearSegment, DistanceRule) {
  struct Case {
    GfxPoint a, p, b;
    int32_t r;
    bool hit;
  };
  const Case cases[] = {
      {fix(0, 0), {50, 3}, fix(100, 0), 4, true},
      {fix(0, 0), {50, -3}, fix(100, 0), 4, true},  // the other side
      {fix(0, 0), {50, 4}, fix(100, 0), 4, false},  // an offset of r is outside
      {fix(0, 0), {50, 5}, fix(100, 0), 4, false},
      {fix(0, 0), {-1, 0}, fix(100, 0), 4, false},   // before the start
      {fix(0, 0), {0, 0}, fix(100, 0), 4, false},    // the foot must lie strictly inside
      {fix(0, 0), {100, 0}, fix(100, 0), 4, false},  // and before the end
      {fix(0, 0), {101, 1}, fix(100, 0), 4, false},
      {fix(7, 7), {7, 7}, fix(7, 7), 4, false},  // zero length
      {fix(0, 0), {30, 30}, fix(100, 100), 2, true},
      {fix(0, 0), {32, 28}, fix(100, 100), 2, false},  // 2.8 pixels off the diagonal
      // A dot product past 0x100000 is halved and still answered.
      {fix(0, 0), {1500, 2}, fix(2000, 0), 4, true},
      {fix(0, 0), {1500, 6}, fix(2000, 0), 4, false},
      // d . d past 32 bits (a segment of 50,000 pixels). The foot is found
      // in 1/4096 of the segment (12 pixels here) and rounded down, so the
      // middle's foot lies 13 pixels short: within the widest line, 16.
      {fix(0, 0), {25000, 3}, fix(50000, 0), 16, true},
      {fix(0, 0), {25000, 20}, fix(50000, 0), 16, false},
      {fix(0, 0), {25000, 3}, fix(50000, 0), 4, false},
  };
  for (const Case& c : cases) {
    EXPECT_EQ(point_near_segment(c.a, c.p, c.b, c.r), c.hit) << c.p.x << "," << c.p.y << " to " << (c.b.x >> 8);
  }
}

class RouteLayerTest : public OverlayTest {
 protected:
  void SetUp() override {
    OverlayTest::SetUp();
    // The day colours of layer 0x4000.
    for (uint32_t i = 0; i < 4; ++i) layer.set_param(&renderer, i, kDayParams[i]);
  }
  // A leg along a row of the screen, from x0 to x1 pixels off the centre.
  PlainLeg row_leg(int32_t y, int32_t x0, int32_t x1) { return PlainLeg{{}, true, {at(x0, y), at(x1, y)}, {}}; }

  static constexpr uint32_t kDayParams[4] = {0xFF0A0A0A, 0xFF555555, 0xFFF8FCF8, 0xFFB4B4B4};
  GRenderLayer_route layer;
};

// The line's middle over a uniform ground: the colour at its alpha, full cover.
uint32_t blended(uint32_t ground, uint32_t colour) {
  uint8_t p[4];
  std::memcpy(p, &ground, 4);
  ExactBlender::blend(p, colour & 0xFF, (colour >> 8) & 0xFF, (colour >> 16) & 0xFF, colour >> 24, 255);
  uint32_t out = 0;
  std::memcpy(&out, p, 4);
  return out;
}

TEST_F(RouteLayerTest, PassOneDrawsEveryLegOverTheStreets) {
  const uint32_t street_fill = 0xFF30C0F8;
  canvas->gfx.fill_rect(0, 0, kW, kH, street_fill);
  PlainRoute route({row_leg(-40, -100, 100), row_leg(40, -100, 100)});
  layer.set_route(&route);
  EXPECT_EQ(layer.line_colour(), 0xB40A0A0Au);
  // Pass flags 0 and 2 draw nothing.
  layer.begin_draw(renderer, 0x4000);
  layer.begin_draw(renderer, 0x4200);
  EXPECT_EQ(canvas->count_not(street_fill), 0);
  layer.begin_draw(renderer, 0x4100);
  const uint32_t line = blended(street_fill, 0xB40A0A0A);
  // The style byte 0 draws no inner stroke.
  EXPECT_EQ(std::count(canvas->pixels.begin(), canvas->pixels.end(), 0xFFF8FCF8u), 0);
  for (int32_t y : {-40, 40}) {
    EXPECT_EQ(px(0, y), line) << y;
    EXPECT_EQ(px(0, y + 3), line) << y;
    EXPECT_EQ(px(0, y - 3), line) << y;
    EXPECT_EQ(px(0, y + 12), street_fill) << y;
  }
  EXPECT_EQ(px(0, 0), street_fill);
}

TEST_F(RouteLayerTest, CorridorListsAreOpaqueBlueAndALegWithoutGeometryIsNeverHit) {
  PlainLeg corridor_only{{}, false, {}, {{at(-100, 20), at(100, 20)}}};
  PlainLeg uncalculated{{}, false, {at(-100, -20), at(100, -20)}, {}};
  PlainRoute route({corridor_only, uncalculated});
  layer.set_route(&route);
  layer.begin_draw(renderer, 0x4100);
  EXPECT_EQ(px(0, 20), GRenderLayer_route::kCorridorColour);
  // Without its first route node a leg's line is neither drawn nor hit.
  EXPECT_EQ(px(0, -20), kGround);
  for (int32_t y : {20, -20}) {
    renderer.selection_results().clear();
    layer.select(renderer, 0x4100, GSelArea_point(kW / 2, kH / 2 + y));
    EXPECT_TRUE(renderer.selection().empty()) << y;
  }
}

TEST_F(RouteLayerTest, HitAtPassOneCarriesTheLayerIdAndTheCentresMapPoint) {
  PlainRoute route({row_leg(0, -100, -10), row_leg(30, -100, 100)});
  layer.set_route(&route);
  struct Case {
    uint16_t id;
    int32_t x, y;
    bool hit;
  };
  const Case cases[] = {
      {0x4100, 20, 33, true},   // the second leg, 3 pixels below its line
      {0x4100, 20, 48, false},  // 18 pixels off
      {0x4100, -50, 4, true},   // the first leg
      {0x4000, -50, 0, false},  // other passes do not select
      {0x4200, -50, 0, false},
  };
  for (const Case& c : cases) {
    renderer.selection_results().clear();
    const GSelArea_point area(kW / 2 + c.x, kH / 2 + c.y);
    layer.select(renderer, c.id, area);
    ASSERT_EQ(renderer.selection().size(), c.hit ? 1u : 0u) << c.x << "," << c.y;
    if (!c.hit) continue;
    const SelectionRecord& r = renderer.selection()[0];
    EXPECT_EQ(r.layer_id, c.id);
    EXPECT_EQ(r.value, 0xFFFFFFFFu);
    EXPECT_EQ(r.text.length(), 0u);
    const GfxPoint back = pixel(r.position);
    EXPECT_EQ(back.x, kW / 2 + c.x);
    EXPECT_EQ(back.y, kH / 2 + c.y);
  }
}

TEST_F(RouteLayerTest, PassZeroMarksTheLegsElementsInTheStreetTable) {
  ASSERT_TRUE(renderer.prepare_road_tables());
  const ElementId on{make_index_word(55, 3), 0x1234}, off{make_index_word(55, 4), 0x1234};
  for (const ElementId& id : {on, off}) {
    renderer.road_frame().streets->insert(new street_poly_entry_t(id, {0, 0}));
  }
  // The route's id carries a travel direction; the table keys stored ids.
  PlainRoute route({PlainLeg{{ElementId{on.index_word | kDirectionBit, on.qnr}, {make_index_word(56, 1), 0x99}}, true, {}, {}}});
  layer.set_route(&route);
  layer.begin_draw(renderer, 0x4000);
  EXPECT_EQ(renderer.road_frame().find(on.index_word, on.qnr)->flags, street_poly_entry_t::kOnRoute);
  EXPECT_EQ(renderer.road_frame().find(off.index_word, off.qnr)->flags, 0u);
  // Without a street table pass 0 does nothing.
  renderer.road_frame().clear();
  layer.begin_draw(renderer, 0x4000);
}

class RouteCompositeTest : public RouteLayerTest {
 protected:
  // A new route layer drawing the route; the test keeps the API's use.
  RouteLayerHandle shown(const RouteView* route) {
    RouteLayerHandle h = RouteLayerHandle::make();
    h.layer->set_route(route);
    return h;
  }
  GRenderLayer_route_composite composite;
};

TEST_F(RouteCompositeTest, EmptyListDrawsAndSelectsOnlyTheEmbeddedLayer) {
  PlainRoute route({row_leg(0, -100, 100)});
  for (uint32_t i = 0; i < 4; ++i) composite.set_param(&renderer, i, kDayParams[i]);
  composite.begin_draw(renderer, 0x4100);
  EXPECT_EQ(canvas->count_not(kGround), 0);
  composite.embedded().set_route(&route);
  composite.begin_draw(renderer, 0x4100);
  EXPECT_EQ(px(0, 3), blended(kGround, 0xB40A0A0A));
  composite.select(renderer, 0x4100, GSelArea_point(kW / 2, kH / 2 + 2));
  ASSERT_EQ(renderer.selection().size(), 1u);
  EXPECT_EQ(renderer.selection()[0].layer_id, 0x4100);
  EXPECT_EQ(composite.get_param(&renderer, 3), 0xFFB4B4B4u);
}

TEST_F(RouteCompositeTest, AddingTheSameLayerTwiceKeepsOneEntryAndBalancedUses) {
  PlainRoute route;
  RouteLayerHandle api = shown(&route);
  uint32_t* uses = api.uses;
  EXPECT_EQ(composite.add_route(api.acquire()), 0u);
  EXPECT_EQ(composite.add_route(api.acquire()), 0u);
  EXPECT_EQ(composite.route_count(), 1u);
  EXPECT_EQ(*uses, 2u);  // the API's and the list's
  composite.remove_route(&route);
  EXPECT_EQ(composite.route_count(), 0u);
  EXPECT_EQ(*uses, 1u);
  api.release();  // the last use deletes the layer (checked by the sanitiser builds)
  EXPECT_EQ(api.layer, nullptr);
}

TEST_F(RouteCompositeTest, RemoveKeepsTheOthersInOrderAndParametersReachEveryLayer) {
  PlainRoute a, b, c;
  std::vector<GRenderLayer_route*> layers;
  for (const RouteView* r : {static_cast<const RouteView*>(&a), static_cast<const RouteView*>(&b),
                             static_cast<const RouteView*>(&c), static_cast<const RouteView*>(&b)}) {
    RouteLayerHandle h = shown(r);
    layers.push_back(h.layer);
    composite.add_route(h);  // the list takes the only use
  }
  ASSERT_EQ(composite.route_count(), 4u);
  composite.remove_route(&b);
  ASSERT_EQ(composite.route_count(), 2u);
  EXPECT_EQ(composite.route_layer(0), layers[0]);
  EXPECT_EQ(composite.route_layer(1), layers[2]);
  EXPECT_EQ(composite.set_param(&renderer, 0, 0xFF00B9FF), 0u);
  EXPECT_EQ(composite.set_param(&renderer, 3, 0xFF808080), 0u);
  for (uint32_t i = 0; i < 2; ++i) EXPECT_EQ(composite.route_layer(i)->line_colour(), 0x8000B9FFu) << i;
  EXPECT_EQ(composite.embedded().line_colour(), 0x8000B9FFu);
  EXPECT_EQ(composite.set_param(&renderer, 4, 1), kInvalidArgument);
}

TEST_F(RouteCompositeTest, AttachedRoutesDrawWithTheColoursGivenToTheComposite) {
  PlainRoute first({row_leg(-30, -100, 100)}), second({row_leg(30, -100, 100)});
  composite.add_route(shown(&first));
  composite.add_route(shown(&second));
  // Attached layers get the colours when the colour tables reach the composite.
  composite.begin_draw(renderer, 0x4100);
  EXPECT_EQ(canvas->count_not(kGround), 0);
  for (uint32_t i = 0; i < 4; ++i) composite.set_param(&renderer, i, kDayParams[i]);
  composite.begin_draw(renderer, 0x4100);
  EXPECT_EQ(px(0, -33), blended(kGround, 0xB40A0A0A));
  EXPECT_EQ(px(0, 33), blended(kGround, 0xB40A0A0A));
  composite.select(renderer, 0x4100, GSelArea_point(kW / 2, kH / 2 + 31));
  ASSERT_EQ(renderer.selection().size(), 1u);
}

}  // namespace
