#pragma once
// What the SVG reader produces, and its drawing: vertex paths in one AGG
// path storage, one set of drawing attributes per path, the document's
// gradients and its view box. Paths are drawn anti-aliased with AGG, each
// filled and then stroked, in document order.
//
// A document is untrusted: the storage takes at most kMaxVertices vertices,
// kMaxPaths paths and kMaxGradients gradients (beyond, additions are
// refused and overflowed() reports it), and drawing is bounded whatever the
// coordinates: paths with coordinates that are not finite or lie beyond
// kMaxPixelCoordinate pixels are not drawn, curve and stroke approximation
// is coarsened for paths of enormous size, everything is clipped in double
// precision before it reaches the rasteriser, and one drawing emits at most
// kMaxDrawnVertices vertices.
#include <agg_basics.h>
#include <agg_color_rgba.h>
#include <agg_conv_clip_polygon.h>
#include <agg_conv_curve.h>
#include <agg_conv_stroke.h>
#include <agg_conv_transform.h>
#include <agg_path_storage.h>
#include <agg_renderer_scanline.h>
#include <agg_span_allocator.h>
#include <agg_span_gradient.h>
#include <agg_trans_affine.h>

#include <cmath>
#include <cstdint>

#include "common/containers/GSimpleMap.h"
#include "common/containers/GVector.h"
#include "render/svg/SvgVertexBudget.h"
#include "render/svg/gradient_ingredient.h"
#include "render/svg/svg_gradient_interpolator.h"
#include "render/svg/svg_path_attributes.h"

namespace zcore {

class svg_path_renderer {
 public:
  static constexpr uint32_t kMaxVertices = 1u << 20;
  static constexpr uint32_t kMaxPaths = 1u << 16;
  static constexpr uint32_t kMaxGradients = 1024;
  static constexpr double kMaxPixelCoordinate = 1e12;
  static constexpr uint64_t kMaxDrawnVertices = uint64_t{1} << 24;
  static constexpr double kMaxApproximationScale = 1e12;

  svg_path_renderer();
  ~svg_path_renderer() = default;
  svg_path_renderer(const svg_path_renderer&) = delete;
  svg_path_renderer& operator=(const svg_path_renderer&) = delete;

  // Path building. begin_path pushes the attributes and starts a path that
  // takes a copy of them; end_path copies the top of the stack (attributes
  // read in between) over that path's attributes and pops.
  void begin_path();
  void end_path();
  void push_attr();
  void pop_attr();

  // Setters on the top of the attribute stack (with an empty stack, on a
  // scratch record that no path uses).
  void fill(agg::rgba8 colour);
  void fill_gradient(gradient_ingredient* gradient);
  void fill_none();
  void fill_opacity(double opacity);
  void stroke(agg::rgba8 colour);
  void stroke_none();
  // Stroke colour alpha = opacity clamped to 0..1, times 255, plus 0.5.
  void stroke_opacity(double opacity);
  void stroke_width(double width);
  void line_join(uint32_t join);
  void line_cap(uint32_t cap);
  void miter_limit(double limit);
  void even_odd(bool flag);
  agg::trans_affine& transform();

  // Vertices. Relative coordinates are added to the last stored entry when
  // it is a vertex (AGG's rule); hline_to and vline_to do nothing while the
  // storage is empty. The smooth curves reflect the previous control point
  // across the last vertex when the entry before it is a curve point.
  void move_to(double x, double y, bool rel = false);
  void line_to(double x, double y, bool rel = false);
  void hline_to(double x, bool rel = false);
  void vline_to(double y, bool rel = false);
  void curve3(double x1, double y1, double x, double y, bool rel = false);
  void curve3(double x, double y, bool rel = false);
  void curve4(double x1, double y1, double x2, double y2, double x, double y, bool rel = false);
  void curve4(double x2, double y2, double x, double y, bool rel = false);
  // Ends the subpath with the close flag when the last entry is a vertex.
  void close_subpath();
  // 64 points (cx + rx cos a, cy + ry sin a), a = 2 pi i / 64, closed.
  void ellipse(double cx, double cy, double rx, double ry);

  // The gradient of an id, created empty when absent (a reference may come
  // before the definition); null when the document has too many.
  gradient_ingredient* gradient(const char* id);

  void set_view_box(double x, double y, double w, double h);
  double view_box_x() const { return m_view_box[0]; }
  double view_box_y() const { return m_view_box[1]; }
  double view_box_w() const { return m_view_box[2]; }
  double view_box_h() const { return m_view_box[3]; }

  // Whether a limit (or the heap) refused an addition.
  bool overflowed() const { return m_overflowed; }

  uint32_t path_count() const { return m_attr_storage.size(); }
  const svg_path_attributes& path_attributes(uint32_t i) const { return m_attr_storage[i]; }
  const agg::path_storage& storage() const { return m_storage; }
  uint32_t attribute_depth() const { return m_attr_stack.size(); }

  // Minimum and maximum x and y of every path's vertices after its own
  // transform and curve approximation; (1, 1, 0, 0) without vertices.
  // Paths with coordinates that are not finite or beyond
  // kMaxPixelCoordinate (here in document units) do not count.
  void bounding_rect(double* x1, double* y1, double* x2, double* y2);

  // Draws every path through `mtx` (document to pixels) into `ren`, within
  // the clip box (x1, y1, x2, y2) in pixels (inclusive); `opacity` scales
  // solid fills and strokes.
  template <class Rasterizer, class Scanline, class Renderer>
  void render(Rasterizer& ras, Scanline& sl, Renderer& ren, const agg::trans_affine& mtx, const agg::rect_i& cb,
              double opacity);

 private:
  // What drawing needs to know of a path before it lets AGG at it.
  struct PathCheck {
    bool drawable = false;     // some vertex, all finite and within reach
    double extent = 0.0;       // largest side of its control points' box, in document units
    double reach = 0.0;        // largest |coordinate| after the transform
  };
  // The attributes of a colour table handed to AGG's span generator.
  struct ColourTable {
    const agg::rgba8* slots;
    static unsigned size() { return kGradientSlots - 1; }
    const agg::rgba8& operator[](unsigned i) const { return slots[i]; }
  };

  svg_path_attributes& cur_attr();
  bool room_for(uint32_t vertices);
  // End of path i's range of vertex entries.
  uint32_t path_end(uint32_t i) const;
  PathCheck check_path(uint32_t i, const agg::trans_affine& mtx) const;
  // Approximation scale (at most kMaxApproximationScale) that keeps the
  // subdivision of a path of `extent` document units bounded.
  static double bounded_scale(double scale, double extent, double limit);
  static agg::int8u alpha_byte(double a);

  agg::path_storage m_storage;
  GVector<svg_path_attributes> m_attr_storage;
  GVector<svg_path_attributes> m_attr_stack;
  svg_path_attributes m_scratch;
  double m_view_box[4] = {0.0, 0.0, 0.0, 0.0};
  GSimpleMap<const char*, gradient_ingredient> m_gradients;
  bool m_overflowed = false;
  bool m_path_stored = false;
};

template <class Rasterizer, class Scanline, class Renderer>
void svg_path_renderer::render(Rasterizer& ras, Scanline& sl, Renderer& ren, const agg::trans_affine& mtx,
                               const agg::rect_i& cb, double opacity) {
  using Curved = agg::conv_curve<agg::path_storage>;
  using CurvedTrans = agg::conv_transform<Curved>;
  using Stroked = agg::conv_stroke<Curved>;
  using StrokedTrans = agg::conv_transform<Stroked>;

  ras.clip_box(cb.x1, cb.y1, cb.x2 + 1, cb.y2 + 1);
  agg::trans_affine working;
  Curved curved(m_storage);
  CurvedTrans curved_trans(curved, working);
  Stroked stroked(curved);
  StrokedTrans stroked_trans(stroked, working);
  // Clipping a little outside the rasteriser's own box keeps the coverage
  // inside it unchanged and every coordinate the rasteriser sees small.
  agg::conv_clip_polygon<CurvedTrans> fill_clipped(curved_trans);
  agg::conv_clip_polygon<StrokedTrans> stroke_clipped(stroked_trans);
  fill_clipped.clip_box(cb.x1 - 2, cb.y1 - 2, cb.x2 + 3, cb.y2 + 3);
  stroke_clipped.clip_box(cb.x1 - 2, cb.y1 - 2, cb.x2 + 3, cb.y2 + 3);
  uint64_t budget = kMaxDrawnVertices;
  SvgVertexBudget<agg::conv_clip_polygon<CurvedTrans>> fill_source(fill_clipped, budget);
  SvgVertexBudget<agg::conv_clip_polygon<StrokedTrans>> stroke_source(stroke_clipped, budget);

  for (uint32_t i = 0; i < m_attr_storage.size(); ++i) {
    const svg_path_attributes& attr = m_attr_storage[i];
    working = attr.transform;
    working *= mtx;
    const PathCheck check = check_path(i, working);
    if (!check.drawable) continue;
    const double a = 0.707106781 * (working.sx + working.shx);
    const double b = 0.707106781 * (working.shy + working.sy);
    const double scl = std::sqrt(a * a + b * b);
    const double curve_scale = bounded_scale(scl, check.extent, 1048576.0);
    curved.approximation_scale(curve_scale);
    curved.angle_tolerance(0.0);

    if (attr.fill_flag) {
      ras.reset();
      ras.filling_rule(attr.even_odd_flag ? agg::fill_even_odd : agg::fill_non_zero);
      if (attr.gradient) {
        const gradient_ingredient& g = *attr.gradient;
        if (g.drawable()) {
          agg::rgba8 faded[kGradientSlots - 1];
          const agg::rgba8* slots = g.colors;
          if (attr.fill_opacity != 1.0) {
            for (int32_t k = 0; k < kGradientSlots - 1; ++k) {
              faded[k] = g.colors[k];
              faded[k].a = alpha_byte(g.colors[k].a / 255.0 * attr.fill_opacity);
            }
            slots = faded;
          }
          agg::trans_affine inverse = g.matrix;
          inverse *= mtx;
          inverse.invert();
          ras.add_path(fill_source, attr.index);
          if (std::isfinite(inverse.sx) && std::isfinite(inverse.shy) && std::isfinite(inverse.shx) &&
              std::isfinite(inverse.sy) && std::isfinite(inverse.tx) && std::isfinite(inverse.ty)) {
            svg_gradient_interpolator interpolator(inverse);
            ColourTable table{slots};
            agg::span_allocator<agg::rgba8> allocator;
            agg::span_gradient<agg::rgba8, svg_gradient_interpolator, const gradient_polymorphic_wrapper,
                               ColourTable>
                spans(interpolator, *g.function, table, 0.0, 100.0);
            agg::render_scanlines_aa(ras, sl, ren, allocator, spans);
          } else {
            // A gradient of no extent shows its last colour.
            agg::render_scanlines_aa_solid(ras, sl, ren, slots[kGradientSlots - 2]);
          }
        }
      } else {
        agg::rgba8 colour = attr.fill_color;
        colour.a = alpha_byte(attr.fill_opacity * opacity);
        ras.add_path(fill_source, attr.index);
        agg::render_scanlines_aa_solid(ras, sl, ren, colour);
      }
    }

    if (attr.stroke_flag) {
      const double width = std::fabs(attr.stroke_width);
      const double miter = attr.miter_limit > 1.0 ? attr.miter_limit : 1.0;
      const double spread = std::fmax(std::fmax(std::fabs(working.sx), std::fabs(working.shx)),
                                      std::fmax(std::fabs(working.shy), std::fabs(working.sy)));
      if (!(check.reach + 2.0 * width * miter * spread <= kMaxPixelCoordinate)) continue;
      stroked.width(attr.stroke_width);
      stroked.line_join(static_cast<agg::line_join_e>(attr.line_join));
      stroked.line_cap(static_cast<agg::line_cap_e>(attr.line_cap));
      stroked.miter_limit(attr.miter_limit);
      stroked.inner_join(agg::inner_round);
      stroked.approximation_scale(bounded_scale(scl, width, 4096.0));
      if (scl * attr.stroke_width > 1.0) curved.angle_tolerance(0.2);
      ras.reset();
      ras.filling_rule(agg::fill_non_zero);
      ras.add_path(stroke_source, attr.index);
      agg::rgba8 colour = attr.stroke_color;
      colour.a = alpha_byte(attr.stroke_color.a / 255.0 * opacity);
      agg::render_scanlines_aa_solid(ras, sl, ren, colour);
    }
  }
}

}  // namespace zcore
