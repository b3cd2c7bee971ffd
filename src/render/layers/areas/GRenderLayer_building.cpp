/*
 * Decides whether buildings are shown and how strongly, then draws them in the colours of their
 * class. begin_draw turns the resolution into two alphas and a flat flag kept in members, and
 * draw_qnode reads these for each QNode, so begin_draw has to run first. The polygons themselves
 * go through the inherited draw_area.
 */
#include "render/layers/areas/GRenderLayer_building.h"

#include <algorithm>
#include <bit>

#include "render/GMapRenderer.h"
#include "render/layers/areas/AreaPackage.h"

namespace zcore {
namespace {

constexpr uint16_t kBuildingsShown = 16;
constexpr uint16_t kBuildingsHiddenTogether = 32 | 2;

// ((s - from) * 256) / (to - from) limited to 255: 0 up to from, 255
// above to. In 64 bits, since the product passes 2^32 at the finest levels.
uint8_t ramp(uint64_t s, uint64_t from, uint64_t to) {
  if (s > to) return 255;
  if (s <= from) return 0;
  // Here from < s <= to holds, so the subtraction cannot wrap and the divisor is not 0. At s == to
  // the quotient is 256, which the limit brings back into a byte.
  return static_cast<uint8_t>(std::min<uint64_t>(((s - from) * 256) / (to - from), 255));
}

// Replaces the colour's own alpha instead of scaling it: 0xFF123456 with alpha 0x80 gives
// 0x80123456.
uint32_t with_alpha(uint32_t colour, uint8_t alpha) { return (colour & 0x00FFFFFF) | uint32_t{alpha} << 24; }

}  // namespace

bool GRenderLayer_building::is_visible(const GMapRenderer& renderer) const {
  const uint16_t f = renderer.display_flags();
  // Flags 16 and 32 together still show buildings; adding 2 hides them.
  if (!(f & kBuildingsShown) || (f & kBuildingsHiddenTogether) == kBuildingsHiddenTogether) return false;
  return GRenderLayer::is_visible(renderer);
}

Status GRenderLayer_building::set_param(GMapRenderer* /*renderer*/, uint32_t index, uint32_t value) {
  if (index >= kBuildingParams) return 1;
  m_building_params[index] = value;
  return kOk;
}

uint32_t GRenderLayer_building::get_param(GMapRenderer* /*renderer*/, uint32_t index) const {
  return index < kBuildingParams ? m_building_params[index] : 0;
}

BuildingFades GRenderLayer_building::fades(uint32_t resolution, uint32_t zoom_mask) {
  BuildingFades f;
  const uint32_t low = zoom_mask & 0xFFFF;
  // Without a visible level in the low 16 bits the default fades stay, and their fill of 0 makes
  // draw_qnode draw nothing.
  if (low == 0) return f;
  const uint32_t b = static_cast<uint32_t>(std::countr_zero(low));
  const uint64_t start = uint64_t{1024} << b;
  const uint64_t m = 2 * start - 1;
  // For b = 0, start is 1024, m is 2047, e1 is 1792 and e2 is 3583. Resolution 1408 then gives a
  // fill of 384 * 256 / 768 = 128, still flat and without outline.
  const uint64_t e1 = m - ((m - start) >> 2);
  const uint64_t e2 = 2 * m - ((2 * m - 2 * start) >> 2);
  f.fill = ramp(resolution, start, e1);
  f.flat = resolution < m;
  f.outline = f.flat ? 0 : ramp(resolution, 2 * start, e2);
  return f;
}

void GRenderLayer_building::begin_draw(GMapRenderer& renderer, uint16_t /*id*/) {
  // The virtual call lets a derived style change the fades while the drawing code stays the same.
  const BuildingFades f = style_fades(renderer.resolution());
  m_fill_fade = f.fill;
  m_outline_fade = f.outline;
  m_flat = f.flat ? 1 : 0;
}

void GRenderLayer_building::draw_qnode(GMapRenderer& renderer, uint16_t /*id*/, uint32_t qnr) {
  GGfx* gfx = renderer.gfx();
  GPointBuffer& buffer = renderer.points();
  AreaPackage package;
  if (m_fill_fade == 0 || !gfx || !buffer.allocated() || !package.open(renderer, qnr, m_code)) return;
  package.walk(AreaKind::kBuildings, buffer.map_points(), buffer.capacity(),
               [&](uint32_t c, const PackedGeoCoordinate* points, uint32_t n) {
                 // Class 5 takes its fill from parameter 10 and its outline from 11.
                 draw_area(renderer, *gfx, points, n, with_alpha(m_building_params[2 * c], m_fill_fade),
                           with_alpha(m_building_params[2 * c + 1], m_outline_fade), flat());
               });
}

}  // namespace zcore
