/*
 * Paints what lies behind and around the map, in passes chosen by bits 8 to 11 of the layer id.
 * Pass 0 clips drawing to the rows below the horizon, and pass 1 must lift that clip before pass 2
 * can put the sky picture above it. The sky's bytes and size are changed together in set_param,
 * and drawing relies on the two agreeing.
 */
#include "render/layers/GRenderLayer_bg.h"

#include <algorithm>
#include <cstdlib>

#include "common/geometry/QnrTile.h"
#include "common/resources/ResourceFile.h"
#include "mapdata/areas/GGeoArea_bbox.h"
#include "render/GMapRenderer.h"
#include "render/gfx/GGfx.h"
#include "render/view/BackgroundProjection.h"

namespace zcore {
namespace {

// Outline pieces are at most this many pixels long, so tilted edges follow
// the perspective.
constexpr int32_t kOutlinePiece = 16;
// An edge is cut into at most this many pieces, however far it reaches.
constexpr int64_t kMaxPieces = 1024;

}  // namespace

Status GRenderLayer_bg::set_param(GMapRenderer* /*renderer*/, uint32_t index, uint32_t value) {
  if (index < kParams) {
    m_params[index] = value;
  } else if (index == kSkyParam && static_cast<int32_t>(value) != m_sky_id) {
    // The size goes back to 0 with the bytes, so a failed read leaves an empty picture that
    // draw_sky skips and sky_height ignores.
    m_sky.reset();
    m_sky_size = {0, 0};
    MemBlock block;
    if (ResourceFile::instance().find(value, block) == kOk && check_sky_picture(block.data(), block.size(), &m_sky_size)) {
      m_sky.reset(block.release(), block.size());
      // The id is stored only after the check has passed, so asking again for an item that failed
      // reads it again.
      m_sky_id = static_cast<int32_t>(value);
    }
  }
  return kOk;
}

uint32_t GRenderLayer_bg::get_param(GMapRenderer* /*renderer*/, uint32_t index) const {
  return index < kParams ? m_params[index] : static_cast<uint32_t>(m_sky_id);
}

int32_t GRenderLayer_bg::sky_height(int32_t screen_height) const {
  // A 480-row screen gives 90 rows; a picture 64 rows high lowers that to 64.
  const int32_t share = screen_height * 3 / 16;
  return m_sky.empty() ? share : std::min(share, m_sky_size.height);
}

void GRenderLayer_bg::add_marker(const PackedGeoCoordinate& point) { m_markers.push_back(point); }

void GRenderLayer_bg::begin_draw(GMapRenderer& renderer, uint16_t id) {
  if (!renderer.gfx()) return;
  switch ((id >> 8) & 15) {
    case 0: draw_frame_start(renderer); break;
    case 1: renderer.gfx()->reset_clip(); break;
    case 2: draw_sky(renderer); break;
    case 10: draw_qnode_outlines(renderer); break;
    default: break;
  }
}

void GRenderLayer_bg::draw_frame_start(GMapRenderer& renderer) {
  GGfx& gfx = *renderer.gfx();
  gfx.clear(m_params[0]);
  const int32_t h = renderer.horizon_offset();
  if (h != 0) gfx.set_clip(0, h, gfx.width(), gfx.height() - h);
  for (const PackedGeoCoordinate& p : m_markers) {
    GfxPoint s{0, 0};
    renderer.geo_to_pixel(p, false, &s);
    gfx.draw_circle({s.x * 256, s.y * 256}, 24, kMarkerColour, 3, 0);
    const GfxPoint stroke[2] = {{(s.x - 8) * 256, (s.y + 8) * 256}, {(s.x + 8) * 256, (s.y - 8) * 256}};
    gfx.draw_aa_path(stroke, 2, kMarkerColour, 768, 0);
  }
  // A marker lasts one frame; one that should stay has to be added again.
  m_markers.clear();
}

void GRenderLayer_bg::draw_sky(GMapRenderer& renderer) {
  const int32_t h = renderer.horizon_offset();
  // An empty picture has width 0, which would divide by zero in the remainder below.
  if (h == 0 || m_sky.empty()) return;
  GGfx& gfx = *renderer.gfx();
  const int32_t w = m_sky_size.width, screen = gfx.width();
  // 512 steps of orientation scroll the sky by two screen widths. With a screen of 800 and a
  // picture of 300, orientation 64 gives -200, so copies start at -200, 100, 400 and 700.
  int32_t x = (renderer.orientation() * screen * -2 / 512) % w;
  // Turned the other way the first copy starts right of 0: one more copy
  // to its left covers the gap.
  if (x > 0) x -= w;
  // A picture 100 rows high over a horizon at 90 starts at -4 and ends six rows past the horizon;
  // a short one stays at the top.
  const int32_t y = std::min(h - m_sky_size.height + 6, 0);
  for (; x < screen; x += w) gfx.draw_bmp(x, y, m_sky.data());
}

void GRenderLayer_bg::draw_qnode_outlines(GMapRenderer& renderer) {
  GGfx& gfx = *renderer.gfx();
  const GGeoRect& vis = renderer.visible_box();
  const bool corrected = renderer.orientation() != 0 || renderer.tilt() != 0;
  const GfxPoint anchor = renderer.flat_anchor();
  for (uint32_t level = 0; level < GMapRenderer::kQNodeLevels; ++level) {
    const GVector<uint32_t>* list = renderer.qnodes_of_level(level);
    if (!list) continue;
    for (uint32_t qnr : *list) {
      QnrTile tile;
      tile.set_qnr(qnr);
      GGeoArea_bbox box;
      box.x = tile.left, box.y = tile.bottom;
      // Doubling a half width of 0x80000000 would wrap to 0 in 32 bits, so such tiles take the
      // largest width instead.
      box.width = tile.half_width > 0x7FFFFFFF ? 0xFFFFFFFF : 2 * tile.half_width;
      box.height = tile.half_height > 0x7FFFFFFF ? 0xFFFFFFFF : 2 * tile.half_height;
      GGeoArea_bbox visible;
      visible.x = vis.x, visible.y = vis.y, visible.width = vis.width, visible.height = vis.height;
      // The uncut box is kept because intersect trims box to the view, and the border test
      // compares the two.
      const GGeoArea_bbox whole = box;
      if (!visible.intersect(box)) continue;
      const PackedGeoCoordinate corners[4] = {
          {box.x, box.y}, {box.x + box.width, box.y}, {box.x + box.width, box.y + box.height}, {box.x, box.y + box.height}};
      GfxPoint rel[4];
      // A piece narrower than a pixel shows no outline.
      if (project_points_fixed(renderer, corners, rel, 4, 0) != 4) continue;
      // Edges made by the clip are the view's, not the tile's: bottom,
      // right, top and left in corner order.
      const bool border[4] = {box.y == whole.y, box.x + box.width == whole.x + whole.width,
                              box.y + box.height == whole.y + whole.height, box.x == whole.x};
      for (uint32_t i = 0; i < 4; ++i) {
        if (!border[i]) continue;
        const GfxPoint a = rel[i], b = rel[(i + 1) % 4];
        const int64_t length = std::max(std::abs(int64_t{b.x} - a.x), std::abs(int64_t{b.y} - a.y));
        // The longer axis sets the count: 100 pixels make 7 pieces. The lower limit of 1 keeps an
        // edge of length 0 from dividing by zero below.
        const int64_t pieces = std::clamp<int64_t>((length + kOutlinePiece - 1) / kOutlinePiece, 1, kMaxPieces);
        GfxPoint from{0, 0};
        for (int64_t j = 0; j <= pieces; ++j) {
          const GfxPoint r{static_cast<int32_t>(a.x + (int64_t{b.x} - a.x) * j / pieces),
                           static_cast<int32_t>(a.y + (int64_t{b.y} - a.y) * j / pieces)};
          GfxPoint to{r.x + anchor.x, r.y + anchor.y};
          // The plain shift by the anchor holds only for a flat, unturned view; otherwise the
          // projected point replaces it.
          if (corrected) rotate_tilt_points(renderer, &r, &to, 1);
          if (j > 0) gfx.draw_line_aa(from.x, from.y, to.x, to.y, kOutlineColour);
          from = to;
        }
      }
    }
  }
}

}  // namespace zcore
