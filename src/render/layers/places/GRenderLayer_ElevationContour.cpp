/*
 * Draws the elevation contours of one QNode as filled, labelled and outlined areas or as thin
 * lines. draw_qnode picks the label row for the zoom level, stores the tile's bounds in the shared
 * point buffer and walks the records in order. Each area is projected once, and its fill, labels
 * and outline all use that result, so nothing may project again between them.
 */
#include "render/layers/places/GRenderLayer_ElevationContour.h"

#include <algorithm>

#include "common/geometry/Qnr.h"
#include "common/geometry/QnrTile.h"
#include "common/text/WideString.h"
#include "render/GMapRenderer.h"
#include "render/draw/PolygonOutline.h"
#include "render/draw/WideLine.h"
#include "render/gfx/GGfx.h"
#include "render/image/TileShading.h"
#include "render/layers/areas/AreaPackage.h"
#include "render/layers/places/LinePackages.h"
#include "render/layers/roads/RoadCollect.h"

namespace zcore {
namespace {

constexpr uint32_t kCode = 91;
constexpr ContourLabelRow kRows[] = {{400, 100, 9}, {300, 60, 9}, {200, 30, 9},
                                     {100, 15, 9},  {100, 5, 10}, {100, 2, 10}};

}  // namespace

const ContourLabelRow& GRenderLayer_ElevationContour::label_row(uint32_t zoom) {
  // Zoom 12 takes row 2: multiples of 200, a label every 30 points, size 9. Testing zoom first
  // keeps the unsigned subtraction from wrapping below 10.
  return kRows[std::min<uint32_t>(zoom > 10 ? zoom - 10 : 0, 5)];
}

uint32_t GRenderLayer_ElevationContour::colour(int32_t height) {
  uint8_t rgb[3];
  // Clamping comes before the narrowing: 40000 becomes 32767, where a bare cast would wrap to
  // -25536.
  elevation_colour(static_cast<int16_t>(std::clamp<int32_t>(height, -32768, 32767)), rgb);
  return 0xFF000000u | uint32_t{rgb[2]} << 16 | uint32_t{rgb[1]} << 8 | rgb[0];
}

void GRenderLayer_ElevationContour::draw_qnode(GMapRenderer& renderer, uint16_t /*id*/, uint32_t qnr) {
  GGfx* gfx = renderer.gfx();
  GPointBuffer& buffer = renderer.points();
  AreaPackage package;
  if (!gfx || !buffer.allocated() || !renderer.projection().polygon || !package.open(renderer, qnr, kCode)) return;
  const ContourLabelRow& row = label_row(renderer.qnode_zoom_level());
  QnrTile tile;
  tile.set_qnr(qnr);
  // Left, bottom, right and top of the QNode's tile, the same for all its records and so set once
  // before the walk.
  buffer.tile_box[0] = tile.left;
  buffer.tile_box[1] = tile.bottom;
  buffer.tile_box[2] = tile.left + 2 * tile.half_width;
  buffer.tile_box[3] = tile.bottom + 2 * tile.half_height;
  int32_t labelled_height = 0;
  char16_t label[12];
  // Starts as the text of 0 to match labelled_height, so the text is rebuilt only when the
  // labelled height changes. Twelve units hold even -2147483648 with a terminator.
  int32_t label_length = static_cast<int32_t>(int_to_wide(0, label));
  walk_contours(package, buffer.map_points(), buffer.capacity(),
                [&](const ContourRecordHead& head, const PackedGeoCoordinate* points, uint32_t n) {
    const int32_t e = head.height;
    const uint32_t fill = colour(e);
    // Lines return before the height test below, so a line at 150 is drawn while a later area at
    // 150 is not.
    if (!head.area) {
      uint32_t kept = 0;
      if (project_road(renderer, points, n, &kept)) stroke_wide_line(renderer, *gfx, buffer.output(), kept, 1, fill);
      return;
    }
    // Record 0 is exempt from the height test. The point count is checked before the projection
    // runs.
    if ((head.index > 0 && e % 100 != 0) || n < 3 || !renderer.projection().polygon(renderer, n)) return;
    gfx->fill_polygon(buffer.output(), static_cast<int32_t>(n), fill);
    if (static_cast<uint32_t>(e) % row.modulus == 0) {
      if (e != labelled_height) labelled_height = e, label_length = static_cast<int32_t>(int_to_wide(e, label));
      // With a step of 30, a polygon of 70 points gets labels at points 0, 30 and 60.
      for (uint32_t i = 0; i < n; i += row.step) {
        const GfxPoint p = buffer.output()[i];
        gfx->draw_text_ttf(label, label_length, p.x, p.y, row.size, m_params[0]);
      }
    }
    // Comes after the fill so that the outline lies on top: an area at 300 gets one, an area at
    // 400 does not.
    if (e % 200 != 0) draw_flagged_edges(renderer, *gfx, n, m_params[0]);
  });
}

}  // namespace zcore
