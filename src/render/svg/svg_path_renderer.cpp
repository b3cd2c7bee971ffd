/*
 * Collects SVG drawing calls into one shared vertex storage and a parallel list of attribute
 * records, whose index fields divide that storage into paths. Vertex calls belong between
 * begin_path and end_path; style setters change the top of the attribute stack, which end_path
 * writes back over the stored record. Vertex additions first ask room_for, and one refusal blocks
 * those that follow. Before AGG subdivides a path's curves, check_path vets its coordinates and
 * bounded_scale limits how finely they are divided.
 */
#include "render/svg/svg_path_renderer.h"

#include <cmath>
#include <new>

namespace zcore {

svg_path_renderer::svg_path_renderer() : m_gradients(1024, &gradient_key) {}

svg_path_attributes& svg_path_renderer::cur_attr() {
  return m_attr_stack.empty() ? m_scratch : m_attr_stack.back();
}

void svg_path_renderer::push_attr() {
  // Copied by value, because a reference into the stack could dangle if push_back reallocates it.
  const svg_path_attributes top = m_attr_stack.empty() ? svg_path_attributes() : m_attr_stack.back();
  if (m_attr_stack.push_back(top) != 0) m_overflowed = true;
}

void svg_path_renderer::pop_attr() {
  if (!m_attr_stack.empty()) m_attr_stack.erase(m_attr_stack.size() - 1, m_attr_stack.size());
}

bool svg_path_renderer::room_for(uint32_t vertices) {
  // The flag is sticky, so a document is cut off at one point instead of losing a large shape and
  // keeping small ones after it. With 1048570 entries stored, an ellipse (65) is refused, and so
  // is a following line_to that would still fit.
  if (m_overflowed || m_storage.total_vertices() + vertices > kMaxVertices) {
    m_overflowed = true;
    return false;
  }
  return true;
}

void svg_path_renderer::begin_path() {
  // Pushed before the limit checks, so that the unconditional pop in end_path has its matching
  // entry even when a limit refuses the path.
  push_attr();
  m_path_stored = false;
  if (m_attr_storage.size() >= kMaxPaths || !room_for(1)) {
    m_overflowed = true;
    return;
  }
  svg_path_attributes attr = cur_attr();
  // AGG first closes off the preceding path with a stop entry if it lacks one, which is the entry
  // room_for(1) reserved, and returns the position where this path's vertices will begin.
  attr.index = m_storage.start_new_path();
  if (m_attr_storage.push_back(attr) != 0) {
    m_overflowed = true;
    return;
  }
  m_path_stored = true;
}

void svg_path_renderer::end_path() {
  // After a refused begin_path the last record belongs to an earlier path, which must keep its own
  // attributes.
  if (m_path_stored && !m_attr_storage.empty()) {
    svg_path_attributes& last = m_attr_storage.back();
    // The stack's record does not know the vertex position, so it is saved across the overwrite.
    const uint32_t index = last.index;
    last = cur_attr();
    last.index = index;
  }
  m_path_stored = false;
  pop_attr();
}

void svg_path_renderer::fill(agg::rgba8 colour) {
  svg_path_attributes& a = cur_attr();
  a.fill_color = colour;
  // Drawing prefers a gradient to fill_color, so an inherited one must go for the solid colour to
  // show.
  a.gradient = nullptr;
  a.fill_flag = 1;
}

void svg_path_renderer::fill_gradient(gradient_ingredient* gradient) {
  svg_path_attributes& a = cur_attr();
  a.gradient = gradient;
  a.fill_flag = 1;
}

void svg_path_renderer::fill_none() { cur_attr().fill_flag = 0; }
void svg_path_renderer::fill_opacity(double opacity) { cur_attr().fill_opacity = opacity; }

void svg_path_renderer::stroke(agg::rgba8 colour) {
  svg_path_attributes& a = cur_attr();
  a.stroke_color = colour;
  a.stroke_flag = 1;
}

void svg_path_renderer::stroke_none() { cur_attr().stroke_flag = 0; }
// The opacity is stored in the colour's alpha, so a later stroke() replaces it, whereas
// fill_opacity has its own field and survives fill().
void svg_path_renderer::stroke_opacity(double opacity) { cur_attr().stroke_color.a = alpha_byte(opacity); }
void svg_path_renderer::stroke_width(double width) { cur_attr().stroke_width = width; }
void svg_path_renderer::line_join(uint32_t join) { cur_attr().line_join = join; }
void svg_path_renderer::line_cap(uint32_t cap) { cur_attr().line_cap = cap; }
void svg_path_renderer::miter_limit(double limit) { cur_attr().miter_limit = limit; }
void svg_path_renderer::even_odd(bool flag) { cur_attr().even_odd_flag = flag ? 1 : 0; }
agg::trans_affine& svg_path_renderer::transform() { return cur_attr().transform; }

void svg_path_renderer::move_to(double x, double y, bool rel) {
  if (!room_for(1)) return;
  if (rel) m_storage.rel_to_abs(&x, &y);
  m_storage.move_to(x, y);
}

void svg_path_renderer::line_to(double x, double y, bool rel) {
  if (!room_for(1)) return;
  if (rel) m_storage.rel_to_abs(&x, &y);
  m_storage.line_to(x, y);
}

void svg_path_renderer::hline_to(double x, bool rel) {
  if (m_storage.total_vertices() == 0 || !room_for(1)) return;
  if (rel)
    m_storage.hline_rel(x);
  else
    m_storage.hline_to(x);
}

void svg_path_renderer::vline_to(double y, bool rel) {
  if (m_storage.total_vertices() == 0 || !room_for(1)) return;
  if (rel)
    m_storage.vline_rel(y);
  else
    m_storage.vline_to(y);
}

void svg_path_renderer::curve3(double x1, double y1, double x, double y, bool rel) {
  // The control point and the end point take one entry each; they become line segments only when
  // the path is read through conv_curve.
  if (!room_for(2)) return;
  if (rel)
    m_storage.curve3_rel(x1, y1, x, y);
  else
    m_storage.curve3(x1, y1, x, y);
}

void svg_path_renderer::curve3(double x, double y, bool rel) {
  // The reflected control point is stored too, so the short form needs as many entries as the full
  // one.
  if (!room_for(2)) return;
  if (rel)
    m_storage.curve3_rel(x, y);
  else
    m_storage.curve3(x, y);
}

void svg_path_renderer::curve4(double x1, double y1, double x2, double y2, double x, double y, bool rel) {
  // Two control points and the end point.
  if (!room_for(3)) return;
  if (rel)
    m_storage.curve4_rel(x1, y1, x2, y2, x, y);
  else
    m_storage.curve4(x1, y1, x2, y2, x, y);
}

void svg_path_renderer::curve4(double x2, double y2, double x, double y, bool rel) {
  if (!room_for(3)) return;
  if (rel)
    m_storage.curve4_rel(x2, y2, x, y);
  else
    m_storage.curve4(x2, y2, x, y);
}

void svg_path_renderer::close_subpath() {
  if (!room_for(1)) return;
  m_storage.end_poly(agg::path_flags_close);
}

void svg_path_renderer::ellipse(double cx, double cy, double rx, double ry) {
  // Reserves the 64 points and the closing entry together, so the ellipse is stored whole or not
  // at all.
  if (!room_for(65)) return;
  for (int i = 0; i < 64; ++i) {
    const double a = 2.0 * agg::pi * i / 64.0;
    const double x = cx + rx * std::cos(a), y = cy + ry * std::sin(a);
    if (i == 0)
      m_storage.move_to(x, y);
    else
      m_storage.line_to(x, y);
  }
  m_storage.end_poly(agg::path_flags_close);
}

gradient_ingredient* svg_path_renderer::gradient(const char* id) {
  // Looked up before the limit is tested, so known ids still resolve when the table is full and
  // only a new id gets null.
  if (gradient_ingredient* g = m_gradients.find(id)) return g;
  if (m_gradients.table().size() >= kMaxGradients) {
    m_overflowed = true;
    return nullptr;
  }
  return m_gradients[id];
}

void svg_path_renderer::set_view_box(double x, double y, double w, double h) {
  m_view_box[0] = x;
  m_view_box[1] = y;
  m_view_box[2] = w;
  m_view_box[3] = h;
}

uint32_t svg_path_renderer::path_end(uint32_t i) const {
  // A path ends where the next begins, and the last one at the end of the storage. With indices 0
  // and 5 and 12 entries, path 0 covers 0 to 4 and path 1 covers 5 to 11.
  return i + 1 < m_attr_storage.size() ? m_attr_storage[i + 1].index : m_storage.total_vertices();
}

// Measures control points as well as end points. A Bezier curve stays within the hull of its
// control points, so limits on these also hold for the curve. The extent is taken before the
// transform, the reach after it.
svg_path_renderer::PathCheck svg_path_renderer::check_path(uint32_t i, const agg::trans_affine& mtx) const {
  PathCheck check;
  bool any = false;
  double x1 = 0, y1 = 0, x2 = 0, y2 = 0;
  const uint32_t end = path_end(i);
  for (uint32_t k = m_attr_storage[i].index; k < end; ++k) {
    double x, y;
    const unsigned cmd = m_storage.vertex(k, &x, &y);
    if (agg::is_stop(cmd)) break;
    // Closing entries carry flags, not a position.
    if (!agg::is_vertex(cmd)) continue;
    // One bad coordinate rejects the whole path, since a default PathCheck is not drawable.
    if (!std::isfinite(x) || !std::isfinite(y)) return PathCheck();
    double tx = x, ty = y;
    mtx.transform(&tx, &ty);
    const double reach = std::fmax(std::fabs(tx), std::fabs(ty));
    if (!(reach <= kMaxPixelCoordinate)) return PathCheck();  // also a NaN
    check.reach = std::fmax(check.reach, reach);
    if (!any) {
      x1 = x2 = x;
      y1 = y2 = y;
      any = true;
    } else {
      x1 = std::fmin(x1, x), x2 = std::fmax(x2, x);
      y1 = std::fmin(y1, y), y2 = std::fmax(y2, y);
    }
  }
  check.drawable = any;
  // The difference of two finite doubles may still overflow.
  const double extent = std::fmax(x2 - x1, y2 - y1);
  check.extent = std::isfinite(extent) ? extent : 1.7976931348623157e308;
  return check;
}

double svg_path_renderer::bounded_scale(double scale, double extent, double limit) {
  // AGG squares 0.5 / scale as its distance tolerance; beyond this the
  // square would vanish and a curve of coincident points never ends its
  // subdivision.
  if (!(scale <= kMaxApproximationScale)) scale = kMaxApproximationScale;  // also a NaN
  // Caps extent times scale at the limit: with limit 1048576, an extent of 2097152 at scale 1
  // gives 0.5, while an extent of 100 keeps scale 1. A product that overflows to infinity also
  // takes this branch.
  if (extent > 0.0 && extent * scale > limit) return limit / extent;
  return scale;
}

agg::int8u svg_path_renderer::alpha_byte(double a) {
  // Must come before the cast, because converting a NaN to an integer is undefined. An opacity of
  // 0.5 gives 127.5 + 0.5 = 128.
  if (!(a > 0.0)) a = 0.0;  // also a NaN
  if (a > 1.0) a = 1.0;
  return static_cast<agg::int8u>(a * 255.0 + 0.5);
}

void svg_path_renderer::bounding_rect(double* x1, double* y1, double* x2, double* y2) {
  using Curved = agg::conv_curve<agg::path_storage>;
  using CurvedTrans = agg::conv_transform<Curved>;
  *x1 = *y1 = 1.0;
  *x2 = *y2 = 0.0;
  // The converter keeps a reference to this matrix, so assigning it in the loop changes the
  // transform without rebuilding the chain.
  agg::trans_affine mtx;
  Curved curved(m_storage);
  CurvedTrans curved_trans(curved, mtx);
  uint64_t budget = kMaxDrawnVertices;
  SvgVertexBudget<CurvedTrans> source(curved_trans, budget);
  bool first = true;
  for (uint32_t i = 0; i < m_attr_storage.size(); ++i) {
    const svg_path_attributes& attr = m_attr_storage[i];
    mtx = attr.transform;
    const PathCheck check = check_path(i, mtx);
    if (!check.drawable) continue;
    curved.approximation_scale(bounded_scale(1.0, check.extent, 1048576.0));
    source.rewind(attr.index);
    double x, y;
    unsigned cmd;
    // A path stops at the stop entry written when the next one was started, the last path where
    // the storage runs out.
    while (!agg::is_stop(cmd = source.vertex(&x, &y))) {
      if (!agg::is_vertex(cmd)) continue;
      // The first vertex replaces the (1, 1, 0, 0) of an empty result, which would otherwise count
      // as points.
      if (first) {
        *x1 = *x2 = x;
        *y1 = *y2 = y;
        first = false;
      } else {
        *x1 = std::fmin(*x1, x), *x2 = std::fmax(*x2, x);
        *y1 = std::fmin(*y1, y), *y2 = std::fmax(*y2, y);
      }
    }
  }
}

}  // namespace zcore
