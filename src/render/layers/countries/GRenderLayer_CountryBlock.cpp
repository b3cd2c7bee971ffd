/*
 * Paints the leaves of a QNode's country quadtree as coloured rectangles. draw_qnode loads a local
 * tree and passes draw_leaf to its leaf walk, with the renderer as the untyped context. Each
 * leaf's tile is projected by two corners and filled in the colour that leaf_colour derives from
 * its value.
 */
#include "render/layers/countries/GRenderLayer_CountryBlock.h"

#include <bit>

#include "common/geometry/QnrTile.h"
#include "mapdata/countries/CountryQuadtree.h"
#include "render/GMapRenderer.h"
#include "render/gfx/GGfx.h"

namespace zcore {
namespace {

void draw_leaf(void* context, uint32_t qnr, uint32_t value) {
  GMapRenderer& renderer = *static_cast<GMapRenderer*>(context);
  QnrTile tile;
  tile.set_qnr(qnr);
  // The top left corner comes first and the bottom right second, so the differences below give the
  // width and height on a screen whose y grows downwards.
  const PackedGeoCoordinate corners[2] = {{tile.left, tile.bottom + 2 * tile.half_height},
                                          {tile.left + 2 * tile.half_width, tile.bottom}};
  GfxPoint screen[2];
  if (!renderer.geo_to_pixels(corners, 2, screen)) return;
  // gfx is used without a test because draw_qnode returns before the walk when it is null.
  renderer.gfx()->fill_rect(screen[0].x, screen[0].y, screen[1].x - screen[0].x, screen[1].y - screen[0].y,
                            GRenderLayer_CountryBlock::leaf_colour(value));
}

}  // namespace

uint32_t GRenderLayer_CountryBlock::leaf_colour(uint32_t country) {
  // Country 6 has bits 1 and 2 set, so p = 1, q = 1 and colour 3 gives 0x8000C8C8. Bits above 7 do
  // not count.
  const uint32_t p = std::popcount(country & 0x55u) & 1u;
  const uint32_t q = std::popcount(country & 0xAAu) & 1u;
  return (kColours[2 * q + p] & 0xFFFFFF) | 0x80000000u;
}

void GRenderLayer_CountryBlock::draw_qnode(GMapRenderer& renderer, uint16_t /*id*/, uint32_t qnr) {
  if (!renderer.gfx() || !renderer.manager()) return;
  CountryQuadtree tree;
  if (!tree.load(*renderer.manager(), qnr)) return;
  tree.for_each_leaf(draw_leaf, &renderer);
}

}  // namespace zcore
