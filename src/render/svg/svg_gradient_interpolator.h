#pragma once
// Span interpolator of SVG gradients: maps pixel centres through the
// inverse gradient transform, one pixel at a time, and hands AGG's span
// generator 24.8 coordinates clamped to +-2^30, so that a gradient tiny
// against the bitmap (or an almost singular transform) never overflows the
// conversion to int.
#include <agg_basics.h>
#include <agg_trans_affine.h>

#include <cmath>

namespace zcore {

class svg_gradient_interpolator {
 public:
  enum { subpixel_shift = 8, subpixel_scale = 1 << subpixel_shift };

  explicit svg_gradient_interpolator(const agg::trans_affine& inverse) : m_mtx(inverse) {}

  void begin(double x, double y, unsigned) {
    m_x = x;
    m_y = y;
  }
  void operator++() { m_x += 1.0; }
  void coordinates(int* x, int* y) const {
    double tx = m_x, ty = m_y;
    m_mtx.transform(&tx, &ty);
    *x = subpixel(tx);
    *y = subpixel(ty);
  }

 private:
  static int subpixel(double v) {
    const double s = v * static_cast<double>(subpixel_scale);
    if (!(s > -1073741824.0)) return -1073741824;  // also a NaN
    if (s > 1073741824.0) return 1073741824;
    return agg::iround(s);
  }

  agg::trans_affine m_mtx;
  double m_x = 0.0;
  double m_y = 0.0;
};

}  // namespace zcore
