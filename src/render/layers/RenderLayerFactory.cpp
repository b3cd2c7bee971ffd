/*
 * Turns a layer id into a layer object and registers it with the renderer. Map-data ids pick a
 * maker by their low byte from a table of type codes, while special ids pick one by variant from a
 * table of four. Both paths check the id before creating anything, then give the new layer to the
 * renderer, which owns it once set_layer succeeds. Until then the factory holds the only pointer
 * and must delete it on failure.
 */
#include "render/layers/RenderLayerFactory.h"

#include <array>
#include <new>

#include "render/GMapRenderer.h"
#include "render/layers/TMCRenderLayer.h"
#include "render/layers/areas/AreaLayerMakers.h"
#include "render/layers/arrow/GRenderLayer_arrow.h"
#include "render/layers/countries/GRenderLayer_CountryBlock.h"
#include "render/layers/places/PlaceLayerMakers.h"
#include "render/layers/poi/GRenderLayer_poi.h"
#include "render/layers/roadlabels/RoadLabelMakers.h"
#include "render/layers/route/GRenderLayer_route_composite.h"
#include "render/layers/roads/RoadLayerMakers.h"
#include "render/layers/relief/GRenderLayer_ElevationMap.h"
#include "render/layers/relief/GRenderLayer_geobitmap2.h"
#include "render/layers/tiles/GRenderLayer_geobitmap.h"

namespace zcore {
namespace {

// The table has one entry more than this, so that a code can serve directly as its index.
constexpr uint32_t kHighestCode = 105;

// Map-data layers by type code. The families of the codes:
//   1, 2, 6, 13, 29 area info; 3, 7, 12, 84, 85 areas; 4, 16, 36, 64 water
//   areas; 5, 15 highway info; 8, 19, 20, 80 highways; 10, 30, 68 points of
//   interest; 14, 21 and 27, 34, 96-99 bitmap tiles; 17, 38 park info;
//   22, 46, 51, 65-67, 79, 104, 105 blocks; 24, 52, 83 city names; 28, 37,
//   45 block info; 35, 63 street info; 41, 42, 53-61, 81 streets; 50 rails;
//   62 ferries; 70 street attributes; 71 exits; 72, 77 buildings; 78 town
//   blocks; 82 country blocks; 91 elevation contours; 92-94 elevation maps;
//   100-103 water lines. Codes 9, 11, 18, 23, 25, 26, 31-33, 39, 40, 43, 44,
//   47-49, 69, 73-76, 86-90 and 95 have no class.
// A code's entry is set when its class lands; until then it creates nothing.
GRenderLayer* make_geobitmap(uint32_t code) { return new (std::nothrow) GRenderLayer_geobitmap(code); }
GRenderLayer* make_geobitmap2(uint32_t code) { return new (std::nothrow) GRenderLayer_geobitmap2(code); }
GRenderLayer* make_elevation_map(uint32_t code) { return new (std::nothrow) GRenderLayer_ElevationMap(code); }
GRenderLayer* make_poi_layer(uint32_t code) { return new (std::nothrow) GRenderLayer_poi(code); }
// The code is dropped because this maker serves 82 alone.
GRenderLayer* make_country_block_layer(uint32_t) { return new (std::nothrow) GRenderLayer_CountryBlock(); }

// The table is filled at compile time. Entries start as null, and a code that no line below names
// stays null, which the callers report as an unknown type. A code above 105 in one of these lists
// would not compile, and a code named twice would keep the later maker.
constexpr std::array<RenderLayerMaker, kHighestCode + 1> kMakers = [] {
  std::array<RenderLayerMaker, kHighestCode + 1> m{};
  for (uint32_t code : {41u, 42u, 53u, 54u, 55u, 56u, 57u, 58u, 59u, 60u, 61u, 81u}) m[code] = make_street_layer;
  for (uint32_t code : {8u, 19u, 20u, 80u}) m[code] = make_highway_layer;
  m[62] = make_ferry_layer;
  m[50] = make_rail_layer;
  m[70] = make_stattr_layer;
  for (uint32_t code : {5u, 15u}) m[code] = make_highwayinfo_layer;
  for (uint32_t code : {35u, 63u}) m[code] = make_streetinfo_layer;
  m[71] = make_exit_layer;
  for (uint32_t code : {22u, 46u, 51u, 65u, 66u, 67u, 79u, 104u, 105u}) m[code] = make_block_layer;
  // One maker serves three different classes here and tells them apart by the code it receives.
  for (uint32_t code : {72u, 77u, 78u}) m[code] = make_building_layer;
  for (uint32_t code : {4u, 16u, 36u, 64u}) m[code] = make_waterarea_layer;
  for (uint32_t code : {100u, 101u, 102u, 103u}) m[code] = make_waterline_layer;
  for (uint32_t code : {27u, 34u, 96u, 97u, 98u, 99u}) m[code] = make_geobitmap;
  for (uint32_t code : {14u, 21u}) m[code] = make_geobitmap2;
  for (uint32_t code : {92u, 93u, 94u}) m[code] = make_elevation_map;
  for (uint32_t code : {10u, 30u, 68u}) m[code] = make_poi_layer;
  m[82] = make_country_block_layer;
  for (uint32_t code : {3u, 7u, 12u, 84u, 85u}) m[code] = make_boundary_layer;
  for (uint32_t code : {1u, 2u, 6u, 13u, 29u}) m[code] = make_area_name_layer;
  for (uint32_t code : {24u, 52u, 83u}) m[code] = make_city_name_layer;
  m[91] = make_contour_layer;
  for (uint32_t code : {28u, 37u, 45u}) m[code] = make_block_label_layer;
  for (uint32_t code : {17u, 38u}) m[code] = make_park_label_layer;
  return m;
}();

// These wrappers give the special layers one common signature, though only the arrow layer uses
// the renderer.
GRenderLayer* make_traffic_layer(GMapRenderer*) { return new (std::nothrow) TMCRenderLayer(nullptr); }
GRenderLayer* make_route_composite(GMapRenderer*) { return new (std::nothrow) GRenderLayer_route_composite(); }
GRenderLayer* make_arrow_layer(GMapRenderer* renderer) { return new (std::nothrow) GRenderLayer_arrow(renderer); }

using SpecialMaker = GRenderLayer* (*)(GMapRenderer* renderer);
// Variant 2 has no class.
constexpr SpecialMaker kSpecialMakers[4] = {make_route_composite, make_arrow_layer, nullptr, make_traffic_layer};

}  // namespace

// The range test must come before the lookup, since codes up to 255 can arrive from a masked id.
RenderLayerMaker render_layer_maker(uint32_t code) { return code <= kHighestCode ? kMakers[code] : nullptr; }

Status createRenderLayer(uint32_t id, GMapRenderer* renderer) {
  // Bits 8 to 13 do not affect the choice: 0x0129 and 0x0029 both give code 41 and are registered
  // under it.
  const uint32_t code = id & 0xFF;
  if ((id & 0xC000) != 0 || code == 0 || !renderer) return kUnknownLayerType;
  const RenderLayerMaker make = render_layer_maker(code);
  if (!make) return kUnknownLayerType;
  GRenderLayer* layer = make(code);
  if (!layer) return kOutOfMemory;
  const Status s = renderer->set_layer(static_cast<uint16_t>(code), layer, true);
  // A refused layer has no owner but this function, so it is freed here and the renderer's status
  // is passed on.
  if (s != kOk) delete layer;
  return s;
}

Status createSpecialRenderLayer(uint32_t id, GMapRenderer* renderer) {
  const uint32_t variant = id & 0xFF;
  // Bits 14 and 15 must read exactly 01, so 0x4003 is accepted and 0xC003 is not. The variant is
  // compared with 4 before it indexes the table.
  if ((id & 0xC000) != 0x4000 || variant >= 4 || !kSpecialMakers[variant] || !renderer) return kUnknownLayerType;
  GRenderLayer* layer = kSpecialMakers[variant](renderer);
  if (!layer) return kOutOfMemory;
  // The id keeps bit 14 here, so special layer 0x4003 is not registered under the number of
  // map-data code 3.
  const Status s = renderer->set_layer(static_cast<uint16_t>(id), layer, true);
  if (s != kOk) delete layer;
  return s;
}

}  // namespace zcore
