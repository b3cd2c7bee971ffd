// The renderer's road drawing: map polylines drawn as anti-aliased lines.
#include <algorithm>

#include "render/GMapRenderer.h"
#include "render/draw/VisiblePieces.h"
#include "render/gfx/GGfx.h"

namespace zcore {

// Zoom 9 gives 12; zooms up to 3 stay at 4 and from 12 on at 16.
int32_t GMapRenderer::automatic_line_width(uint32_t zoom) {
  return std::clamp(static_cast<int32_t>(zoom * 4 / 3), 4, 16);
}

// A width of -1 selects the automatic width for the zoom of the last collected pass. The line is
// cut to its visible pieces first, and each is drawn as a separate polyline.
void GMapRenderer::draw_polyline(const PackedGeoCoordinate* points, uint32_t n, uint32_t colour, int32_t width) {
  if (!m_gfx) return;
  GVector<ScreenPiece> pieces;
  if (!cut_visible_pieces(*this, points, n, pieces)) return;
  const int32_t w = width == -1 ? automatic_line_width(m_zoom) : width;
  for (const ScreenPiece& piece : pieces) {
    m_gfx->draw_aa_polyline(piece.data(), static_cast<int32_t>(piece.size()), w, colour, 0, 0);
  }
}

}  // namespace zcore

namespace zcore {
namespace {

// Step 2 of the width rules: the QNode zoom level's adjustments.
void adjust_widths_for_zoom(uint8_t* w, uint32_t z) {
  // Adds 2 with a floor of 4, so 0 becomes 4 and 3 becomes 5.
  auto widen = [&](uint32_t i) { w[i] = static_cast<uint8_t>(std::max(w[i] + 2, 4)); };
  if (z >= 3 && z <= 11) {
    widen(0), widen(1);
    if (z == 9) w[2] = 1;
    if (z == 10) w[3] = 1, w[2] = 2;
    if (z == 11) w[4] = 1, w[3] = 2, w[2] = 2;
  } else if (z >= 12 && z <= 15) {
    for (uint32_t i = 0; i <= 3; ++i) widen(i);
    // Here a width of 0 becomes 1 and 1 stays 1, while 2 becomes 4, so hidden classes appear as
    // hairlines.
    for (uint32_t i = 4; i < RoadFrame::kWidthClasses; ++i) {
      if (w[i] == 0)
        w[i] = 1;
      else if (w[i] >= 2)
        w[i] = static_cast<uint8_t>(w[i] + 2);
    }
  }
}

}  // namespace

bool GMapRenderer::prepare_road_tables() {
  RoadFrame& f = m_road_frame;
  f.clear();
  const uint32_t z = m_zoom;
  refresh_projection();
  for (uint32_t i = 0; i < RoadFrame::kWidthClasses; ++i) {
    // n falls with the class: class 0 has 12 and class 3 has 8. The scaled width is capped at 2 *
    // n pixels, 24 and 16 for these.
    const int32_t n = 12 - static_cast<int32_t>(i) - static_cast<int32_t>(i / 2);
    f.width[i] = static_cast<uint8_t>(std::clamp(map_units_to_pixels(n << 8, true), 0, 2 * n));
  }
  f.width[9] = 0;
  adjust_widths_for_zoom(f.width, z);
  // Runs after the zoom adjustments and thins their result: 10 becomes 6 and 5 becomes 3. Classes
  // from 3 up vanish below zoom 13 and are one pixel wide at 13.
  if (m_map_type == 2) {
    for (uint32_t i = 0; i < RoadFrame::kWidthClasses; ++i) {
      uint8_t& w = f.width[i];
      if (i >= 3 && z < 13)
        w = 0;
      else if (i >= 3 && z == 13)
        w = 1;
      else if (w >= 8)
        w = static_cast<uint8_t>(w - 4);
      else if (w >= 4)
        w = static_cast<uint8_t>(w - 2);
    }
  }
  // Uses the final widths: 20 gives size 15, 4 is raised to 10, and anything narrower gets 0.
  for (uint32_t i = 0; i < RoadFrame::kClasses; ++i) {
    f.font_size[i] = f.width[i] >= 4 ? static_cast<uint8_t>(std::clamp(f.width[i] * 3 / 4, 10, 16)) : 0;
  }
  f.font_size[9] = f.font_size[6];
  f.streets.reset(new (std::nothrow) SimpleHashTable(RoadFrame::kTableBuckets));
  // False means the street table could not be allocated.
  return f.streets != nullptr;
}

}  // namespace zcore
