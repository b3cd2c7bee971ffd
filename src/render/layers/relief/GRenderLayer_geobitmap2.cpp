/*
 * Draws the world picture tile by tile on the flat map, with a plain scaled draw from
 * kFadeStartScale up and with a brightness for each corner below it. The sun's direction is taken
 * once in begin_draw and kept in m_sun, which corner_brightness reads, so begin_draw has to run
 * before the tiles are drawn.
 */
#include "render/layers/relief/GRenderLayer_geobitmap2.h"

#include <algorithm>

#include "common/geometry/QnrTile.h"
#include "render/GMapRenderer.h"
#include "render/gfx/GGfx.h"
#include "render/image/TileShading.h"

namespace zcore {

void GRenderLayer_geobitmap2::begin_draw(GMapRenderer& renderer, uint16_t id) {
  GRenderLayer_geobitmap::begin_draw(renderer, id);
  const uint32_t z = renderer.get_zoom_level();
  // Zoom 0 gives step 2, zooms 1 and 2 give 1, zoom 3 gives 0. The test for z >= 4 comes first
  // because the unsigned 4 - z would wrap.
  m_step = static_cast<uint16_t>(m_code == 14 || z >= 4 ? 0 : (4 - z) / 2);
  sun_direction(m_sun.data());
}

uint32_t GRenderLayer_geobitmap2::shade_floor(uint32_t scale) {
  // The maximum keeps the unsigned difference from wrapping below 2048. Adding v / 31, done as a
  // multiply and a shift, and then shifting by 13 divides v by 7936, which is 9984 - 2048. Scale
  // 9984 thus gives 43691 + 21845 = 65536, and scale 2048 gives 21845.
  const uint32_t v = (std::max(scale, kShadeFloorScale) - kShadeFloorScale) * 43691u;
  const uint64_t sum = static_cast<uint64_t>(v) + ((static_cast<uint64_t>(v) * 138547333u) >> 32);
  return static_cast<uint32_t>(sum >> 13) + 21845u;
}

uint32_t GRenderLayer_geobitmap2::corner_brightness(uint32_t x, uint32_t y, uint32_t floor) const {
  int32_t n[3];
  globe_normal(x, y, &n[0], &n[1], &n[2]);
  const int64_t lit = static_cast<int64_t>(n[0]) * m_sun[0] + static_cast<int64_t>(n[1]) * m_sun[1] +
                      static_cast<int64_t>(n[2]) * m_sun[2] + 43690;
  // A point facing away from the sun can give a negative sum; the signed comparison replaces it
  // with the floor before the cast would make it a huge value.
  return static_cast<uint32_t>(std::max<int64_t>(lit, floor));
}

void GRenderLayer_geobitmap2::draw_qnode(GMapRenderer& renderer, uint16_t /*id*/, uint32_t qnr) {
  GGfx* gfx = renderer.gfx();
  if (!m_flat || !gfx) return;
  QnrTile tile;
  tile.set_qnr(qnr);
  const uint32_t left = tile.left, bottom = tile.bottom;
  const uint32_t right = left + 2 * tile.half_width, top = bottom + 2 * tile.half_height;
  const GfxPoint tl = renderer.project_flat({left, top}), br = renderer.project_flat({right, bottom});
  BMCacheEntry* bitmap = get_tile(qnr, m_manager, nullptr);
  if (!bitmap) return;
  const uint32_t scale = renderer.resolution();
  if (scale >= kFadeStartScale) {
    gfx->draw_bitmap_scaled(tl.x, tl.y, br.x, br.y, bitmap, 255);
    return;
  }
  const uint32_t floor = shade_floor(scale);
  // The shading words: origin x, unused, origin y, unused, width, height,
  // then the corners top-left, top-right, bottom-left, bottom-right.
  const int32_t shading[10] = {
      tl.x, 0, tl.y, 0, br.x - tl.x, br.y - tl.y,
      static_cast<int32_t>(corner_brightness(left, top, floor)),
      static_cast<int32_t>(corner_brightness(right, top, floor)),
      static_cast<int32_t>(corner_brightness(left, bottom, floor)),
      static_cast<int32_t>(corner_brightness(right, bottom, floor)),
  };
  gfx->draw_bitmap_shaded(tl.x, tl.y, br.x, br.y, bitmap, shading);
}

}  // namespace zcore
