/*
 * Builds the whole arrow as one closed outline, so that shaft and head are filled together without
 * a seam. The head's corners come from the last long enough segment, the shaft's contour from
 * AGG's stroker, and the corners are inserted into that contour where it begins. The rim, when
 * asked for, is drawn before the fill.
 */
#include "render/draw/ManeuverArrow.h"

#include <agg_conv_stroke.h>
#include <agg_path_storage.h>

#include "common/geometry/GeoMath.h"
#include "render/gfx/GGfx.h"
#include "render/gfx/RasterSet.h"

namespace zcore {
namespace {

constexpr double kFix = 1.0 / 256.0;

}  // namespace

void draw_maneuver_arrow(GGfx& gfx, const GfxPoint* points, int32_t count, int32_t shaft_width, int32_t head_size,
                         uint32_t fill_colour, bool outline, int32_t outline_width, uint32_t outline_colour) {
  if (!points || count < 2) return;
  // The head's segment: walking back, the last one longer than a pixel.
  int32_t end = count - 1;
  int64_t dx = 0, dy = 0, length = 0;
  for (; end >= 1; --end) {
    dx = int64_t{points[end].x} - points[end - 1].x;
    dy = int64_t{points[end].y} - points[end - 1].y;
    // The deltas stay in 1/256 pixel while the length becomes whole pixels, so below delta * h /
    // length is h pixels in 24.8.
    length = hypot_scaled(static_cast<int32_t>(dx), static_cast<int32_t>(dy)) >> 8;
    if (length > 1) break;
  }
  if (end < 1) return;
  RasterSet* r = prepared_raster_set(gfx);
  if (!r) return;
  const GfxPoint e = points[end];
  const int64_t h = head_size;
  // The side corners lie h pixels off the end point and the tip 2 * h ahead: with dx = 2560,
  // length 10 and h = 6 the tip is 3072 further right, 12 pixels.
  const double lx = static_cast<double>(e.x + (-dy * h) / length), ly = static_cast<double>(e.y + (dx * h) / length);
  const double tx = static_cast<double>(e.x + (dx * 2 * h) / length), ty = static_cast<double>(e.y + (dy * 2 * h) / length);
  const double rx = static_cast<double>(e.x - (-dy * h) / length), ry = static_cast<double>(e.y - (dx * h) / length);

  agg::path_storage shaft;
  // Traced from the head end backwards, so that the stroke's first two vertices are the butt cap
  // at e, where the head belongs.
  shaft.move_to(e.x * kFix, e.y * kFix);
  for (int32_t i = end - 1; i >= 0; --i) shaft.line_to(points[i].x * kFix, points[i].y * kFix);
  agg::conv_stroke<agg::path_storage> stroke(shaft);
  stroke.width(shaft_width);
  stroke.line_cap(agg::butt_cap);
  stroke.line_join(agg::round_join);

  // The stroke's outline with the head after its first vertex.
  agg::path_storage arrow;
  stroke.rewind(0);
  double x = 0, y = 0;
  bool first = true;
  for (unsigned cmd = stroke.vertex(&x, &y); !agg::is_stop(cmd); cmd = stroke.vertex(&x, &y)) {
    if (!agg::is_vertex(cmd)) continue;
    if (!first) {
      arrow.line_to(x, y);
      continue;
    }
    arrow.move_to(x, y);
    // The first cap vertex is on the side of r, so r, tip, l leads round to the second one without
    // crossing the shaft.
    arrow.line_to(rx * kFix, ry * kFix);
    arrow.line_to(tx * kFix, ty * kFix);
    arrow.line_to(lx * kFix, ly * kFix);
    first = false;
  }
  if (first) return;
  arrow.close_polygon();

  // The rim is centred on the contour and the fill covers its inner half.
  if (outline) {
    agg::conv_stroke<agg::path_storage> rim(arrow);
    rim.width(outline_width * kFix);
    r->rasteriser.add_path(rim);
    render_solid(*r, outline_colour);
    // Without this the rim's cells would be filled again with the arrow.
    r->rasteriser.reset();
  }
  r->rasteriser.add_path(arrow);
  render_solid(*r, fill_colour);
}

}  // namespace zcore
