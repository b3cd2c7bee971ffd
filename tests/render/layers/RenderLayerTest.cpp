// The layer base and the factories.
#include <gtest/gtest.h>

#include "common/core/Status.h"
#include "render/GMapRenderer.h"
#include "render/layers/GRenderLayer.h"
#include "render/layers/RenderLayerFactory.h"
#include "render/layers/TMCRenderLayer.h"
#include "render/layers/arrow/GRenderLayer_arrow.h"
#include "render/layers/route/GRenderLayer_route_composite.h"

namespace {

using zcore::GMapRenderer;
using zcore::GRenderLayer;

TEST(GRenderLayer, ParametersAndVisibility) {
  GRenderLayer layer;
  GMapRenderer r;
  for (uint32_t i = 0; i < 4; ++i) EXPECT_EQ(layer.get_param(&r, i), 0u);
  EXPECT_EQ(layer.set_param(&r, 2, 0xFF123456), 0u);
  EXPECT_EQ(layer.get_param(&r, 2), 0xFF123456u);
  EXPECT_EQ(layer.set_param(nullptr, 4, 1), zcore::kInvalidArgument);
  // There are four parameters, 0 to 3. Reading past them gives 0, the same as a parameter never
  // set, so only set_param() reports a bad index.
  EXPECT_EQ(layer.get_param(&r, 4), 0u);
  EXPECT_EQ(layer.get_kind(), 0u);
  EXPECT_TRUE(layer.is_visible(r));
  // With no bit set in the mask the layer is visible at no zoom level.
  layer.zoom_mask = 0;
  EXPECT_FALSE(layer.is_visible(r));
}

TEST(RenderLayerFactory, MapDataCodesWithoutAClassCreateNothing) {
  GMapRenderer r;
  // Codes with no class, codes out of range and ids of other tables.
  const uint32_t refused[] = {0, 9, 11, 18, 23, 25, 26, 31, 32, 33, 39, 40, 43, 44, 47, 48, 49, 69, 73, 74, 75, 76,
                              86, 87, 88, 89, 90, 95, 106, 119, 0x4001, 0x8000, 0xC035};
  for (uint32_t id : refused) {
    EXPECT_EQ(zcore::createRenderLayer(id, &r), zcore::kUnknownLayerType) << id;
    // The maker table is asked only for ids with the top two bits clear. 0xC035 has the low bits
    // of code 53 and must still be refused, so the factory may not simply mask the upper bits
    // away.
    if ((id & 0xC000) == 0) {
      EXPECT_EQ(zcore::render_layer_maker(id), nullptr) << id;
    }
  }
  // Every code waits for its class: until it lands, nothing is made.
  for (uint32_t code = 1; code <= 105; ++code) {
    // Only codes without a maker are passed to the factory. Codes that have one are skipped, which
    // is why get_layer() is null for the whole range.
    if (!zcore::render_layer_maker(code)) {
      EXPECT_EQ(zcore::createRenderLayer(code, &r), zcore::kUnknownLayerType);
    }
    EXPECT_EQ(r.get_layer(static_cast<uint16_t>(code)), nullptr);
  }
}

TEST(RenderLayerFactory, SpecialLayers) {
  GMapRenderer r;
  EXPECT_EQ(zcore::createSpecialRenderLayer(0x4003, &r), 0u);
  auto* traffic = dynamic_cast<zcore::TMCRenderLayer*>(r.get_layer(0x4003));
  // dynamic_cast gives null both for an empty slot and for a layer of another class, so this has
  // to stop the test before the pointer is used.
  ASSERT_NE(traffic, nullptr);
  EXPECT_EQ(traffic->source(), nullptr);
  EXPECT_EQ(traffic->get_kind(), 0u);
  EXPECT_EQ(traffic->zoom_mask, 0xFFFFFFFFu);
  // Created again, the owned layer is replaced (and freed).
  EXPECT_EQ(zcore::createSpecialRenderLayer(0x4003, &r), 0u);
  // The pointer in traffic is dangling from here on, because the second call freed that layer;
  // fetch the layer again instead of using it.
  EXPECT_NE(r.get_layer(0x4003), nullptr);
  EXPECT_EQ(zcore::createSpecialRenderLayer(0x4000, &r), 0u);
  EXPECT_NE(dynamic_cast<zcore::GRenderLayer_route_composite*>(r.get_layer(0x4000)), nullptr);
  EXPECT_EQ(zcore::createSpecialRenderLayer(0x4001, &r), 0u);
  EXPECT_NE(dynamic_cast<zcore::GRenderLayer_arrow*>(r.get_layer(0x4001)), nullptr);
  // 0x0003 and 0x8003 differ from the traffic id 0x4003 only in the top two bits, so the whole id
  // has to match.
  for (uint32_t id : {0x4002u, 0x4004u, 0x0003u, 0x8003u}) {
    EXPECT_EQ(zcore::createSpecialRenderLayer(id, &r), zcore::kUnknownLayerType) << id;
  }
  // A refused id leaves its slot in the renderer empty.
  EXPECT_EQ(r.get_layer(0x4002), nullptr);
}

}  // namespace
