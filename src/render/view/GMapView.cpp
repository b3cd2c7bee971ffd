/*
 * Converts between 32-bit map coordinates and screen pixels for a view with a centre, resolution,
 * rotation and tilt. A point is scaled relative to the centre, rotated around the flat anchor and
 * then tilted; untilt and delta lead back. The anchor is held twice, on the screen (m_ax, m_ay)
 * and untilted (m_fx, m_fy), and the methods that move one update the other. Projection reads the
 * factors left by the last set_scale, so set_resolution alone does not change them.
 */
#include "render/view/GMapView.h"

#include <cmath>

#include "common/geometry/GeoMath.h"

namespace zcore {
namespace {

// The default view: longitude 13.3849, latitude 52.5310.
constexpr uint32_t kDefaultCenterX = 0x8984A363;
constexpr uint32_t kDefaultCenterY = 0x655AF834;
constexpr uint32_t kDefaultResolution = 0x02448B03;

// Shifts v right until it is below 1024, counting from 16: (mantissa, e).
void normalise(uint32_t v, uint32_t* m, uint32_t* e) {
  // For 0x10000 this gives mantissa 512 and exponent 23; v is about mantissa << (exponent - 16).
  uint32_t exponent = 16;
  while (v >= 1024) v >>= 1, ++exponent;
  *m = v;
  *e = exponent;
}

// v shifted left by target - e (wrapping, as the 32-bit results do) or
// right by e - target.
int64_t shift_by_exponent(int64_t v, uint32_t e, uint32_t target) {
  if (e >= target) return v >> (e - target);
  const uint32_t n = target - e;
  return n >= 64 ? 0 : static_cast<int64_t>(static_cast<uint64_t>(v) << n);
}

}  // namespace

// The scale is a fraction of 2^32: 256 pixels for an extent of 1024 give 1073741823, a quarter.
// The first test also keeps a zero extent out of the division.
uint32_t fit_scale(uint32_t extent, uint32_t pixels) {
  if (extent <= pixels) return 0xFFFFFFFF;
  return static_cast<uint32_t>(static_cast<double>(pixels) / static_cast<double>(extent) * 4294967295.0);
}

GMapView::GMapView() : m_cx(kDefaultCenterX), m_cy(kDefaultCenterY), m_resolution(kDefaultResolution) {
  build_scale_table();
  install_projection(0);
}

// The levels between the two fixed ends form a geometric series, filled from the top down, each
// about 1/1.96 of the one above.
void GMapView::build_scale_table() {
  const float r = 1.0f / std::pow(49152.0f, 1.0f / 16.0f);
  m_table[0] = kMinResolution;
  m_table[16] = kMaxResolution;
  for (int i = 15; i >= 1; --i) {
    const float v = static_cast<float>(m_table[i + 1]) * r;
    m_table[i] = static_cast<uint32_t>(v);
  }
}

uint32_t GMapView::zoom_level_to_scale(uint32_t level) const { return m_table[level > 16 ? 16 : level]; }

// Gives the nearest level; a scale exactly halfway goes to the upper one. The two range checks
// guarantee that the search loop ends.
uint32_t GMapView::scale_to_zoom_level(uint32_t s) const {
  if (s < m_table[0]) return 0;
  if (s >= m_table[16]) return 16;
  uint32_t i = 0;
  while (!(m_table[i] <= s && s < m_table[i + 1])) ++i;
  return s - m_table[i] < m_table[i + 1] - s ? i : i + 1;
}

uint32_t GMapView::zoom_position_to_scale(int32_t p, int32_t n) const {
  if (n <= 0 || p >= n - 1) return m_table[16];
  // q counts 512ths of the slider: its upper bits choose the level, its low 5 bits the 32nds
  // between two levels. Position 50 of 100 gives q = 256, exactly level 8.
  const int64_t q = (p < 0 ? 0 : int64_t{p} * 512) / n;
  const uint32_t i = static_cast<uint32_t>(q >> 5);
  if (i >= 16) return m_table[16];
  return m_table[i] + static_cast<uint32_t>(((uint64_t{m_table[i + 1] - m_table[i]} * (q & 31)) + 16) >> 5);
}

uint32_t GMapView::scale_to_zoom_position(uint32_t s, uint32_t n) const {
  if (s <= m_table[0]) return 0;
  for (uint32_t i = 0; i < 16; ++i) {
    if (m_table[i] <= s && s < m_table[i + 1]) {
      const uint32_t part = static_cast<uint32_t>(uint64_t{s - m_table[i]} * 32 / (m_table[i + 1] - m_table[i]));
      // Undoes zoom_position_to_scale with rounding: level 8 of 100 positions gives (256 * 100 +
      // 256) >> 9 = 50.
      return ((part + 32 * i) * n + 256) >> 9;
    }
  }
  return n - 1;
}

uint32_t GMapView::qnode_zoom_level_of(uint32_t s) {
  const uint32_t v = s >> 10;
  // Zero must not reach __builtin_clz, whose result is then undefined. Above that the level is the
  // position of the highest set bit: s = 0x10000 gives v = 64 and level 6.
  if (v <= 1) return 0;
  const uint32_t bit = 31 - static_cast<uint32_t>(__builtin_clz(v));
  return bit > 15 ? 15 : bit;
}

void GMapView::set_resolution(uint32_t s) {
  m_resolution = s < kMinResolution ? kMinResolution : s > kMaxResolution ? kMaxResolution : s;
}

uint32_t GMapView::horizontal_base(uint32_t s) const {
  // Small scales take a fixed 11/16 of s, whatever the latitude. At 8192 that is 5632, the
  // constant the next range starts from, so the two pieces meet.
  if (s < 8193) return s - (s >> 4) - (s >> 2);
  const int32_t from_equator = coordinate_delta(m_cy, 0x40000000);
  // Negating as unsigned gives even INT32_MIN a magnitude. The default centre lies 74 steps from
  // 0x40000000.
  const uint32_t i = (from_equator < 0 ? 0u - static_cast<uint32_t>(from_equator) : static_cast<uint32_t>(from_equator)) /
                     0x800000;
  const uint32_t c = i < 129 ? static_cast<uint32_t>(sin512(static_cast<int32_t>(i) + 128)) : 0;
  if (s < 0x1000000) return (((s - 8192) * c) >> 8) + 5632;
  // Shifting before multiplying keeps the 32-bit product from wrapping at large scales.
  return (s >> 8) * c;
}

void GMapView::set_scale(uint32_t s) {
  const uint32_t xs = horizontal_base(s);
  // In each case m_k and the bits dropped from the factor add up to 16, so (d >> m_k) * factor >>
  // 16 is about d * s / 2^32. The cases only decide whether the distance or the factor loses
  // precision.
  if (s >= 0x1000000) {
    m_kx = static_cast<int32_t>(xs >> 16), m_ky = static_cast<int32_t>(s >> 16), m_k = 0;
  } else if (m_resolution >= 0x10000) {
    m_kx = static_cast<int32_t>(xs >> 8), m_ky = static_cast<int32_t>(s >> 8), m_k = 8;
  } else {
    m_kx = static_cast<int32_t>(xs), m_ky = static_cast<int32_t>(s), m_k = 16;
  }
}

uint32_t GMapView::pixels_to_map_units(uint32_t pixels, uint32_t s) const {
  uint32_t m = 0, e = 0;
  normalise(s ? s : m_resolution, &m, &e);
  // Multiplies by a rounded-down reciprocal instead of dividing 2^32 by s: for s = 0x10000, r is
  // 128 and one pixel becomes 128 << 9 = 65536 units.
  const uint64_t r = m ? 65536 / m : 0;
  return static_cast<uint32_t>(shift_by_exponent(static_cast<int64_t>(pixels * r), e, 32));
}

int32_t GMapView::map_units_to_pixels(int32_t d, uint32_t s, bool vertical) {
  // This overload changes the view: the factors for s stay in force for later projections.
  set_scale(s ? s : m_resolution);
  return map_units_to_pixels(d, vertical);
}

int32_t GMapView::map_units_to_pixels(int32_t d, bool vertical) const {
  return static_cast<int32_t>((int64_t{d >> m_k} * (vertical ? m_ky : m_kx)) >> 16);
}

uint64_t GMapView::horizontal_pixels(uint32_t extent) const {
  return (uint64_t{extent >> m_k} * static_cast<uint32_t>(m_kx)) >> 16;
}

void GMapView::set_orientation(int16_t a) {
  if (a == m_rotation) return;
  m_rotation = a;
  m_rs = sin512(a);
  m_rc = cos512(a);
}

void GMapView::set_tilt(int16_t t) {
  // The sines must be set before untilt reads them; the screen anchor stays and its flat
  // counterpart is recomputed.
  m_tilt = t;
  m_ts = sin512(t);
  m_tc = cos512(t);
  const GfxPoint f = untilt({m_ax, m_ay});
  m_fx = static_cast<int16_t>(f.x), m_fy = static_cast<int16_t>(f.y);
}

int32_t GMapView::default_perspective() const {
  return (m_option_a && qnode_zoom_level_of(m_resolution) < 5) || m_option_b ? 70 : 105;
}

void GMapView::set_transform_center(int32_t px, int32_t py) {
  GfxPoint to{px, py};
  if (m_tilt != 0) to = untilt(to);
  // Moves the anchor without moving the map: the centre shifts by the map distance between the old
  // and new flat anchor, so delta has to run before m_fx and m_fy change. Map y grows upwards,
  // hence the swapped operands.
  const PackedGeoCoordinate d = delta(to.x - m_fx, m_fy - to.y);
  m_cx += d.x;
  m_cy += d.y;
  m_fx = static_cast<int16_t>(to.x), m_fy = static_cast<int16_t>(to.y);
  m_ax = static_cast<int16_t>(px), m_ay = static_cast<int16_t>(py);
}

void GMapView::bind_viewport(int32_t w, int32_t h, bool had_size) {
  const int32_t old_w = m_width, old_h = m_height;
  if (!had_size || old_w == 0 || old_h == 0) {
    m_ax = m_fx = static_cast<int16_t>(w / 2);
    m_ay = m_fy = static_cast<int16_t>(h / 2);
  } else if (old_w == w && old_h == h) {
    return;
  } else {
    // Keeps the anchor's relative place: x = 200 in a width of 320 becomes (200 - 160) * 640 / 320
    // + 320 = 400 in a width of 640.
    m_ax = static_cast<int16_t>((m_ax - old_w / 2) * w / old_w + w / 2);
    m_ay = static_cast<int16_t>((m_ay - old_h / 2) * h / old_h + h / 2);
    // untilt reads the size, so the new one is stored first.
    m_width = static_cast<int16_t>(w), m_height = static_cast<int16_t>(h);
    const GfxPoint f = m_tilt != 0 ? untilt({m_ax, m_ay}) : GfxPoint{m_ax, m_ay};
    m_fx = static_cast<int16_t>(f.x), m_fy = static_cast<int16_t>(f.y);
  }
  m_width = static_cast<int16_t>(w), m_height = static_cast<int16_t>(h);
}

PackedGeoCoordinate GMapView::delta(int32_t dx, int32_t dy) const {
  uint32_t mx_m = 0, ex = 0, my_m = 0, ey = 0;
  normalise(horizontal_base(m_resolution), &mx_m, &ex);
  normalise(m_resolution, &my_m, &ey);
  const int64_t rx = mx_m ? 65536 / mx_m : 0, ry = my_m ? 65536 / my_m : 0;
  const int64_t mx = rx * (int64_t{m_rc} * dx + int64_t{m_rs} * dy);
  const int64_t my = ry * (int64_t{m_rc} * dy - int64_t{m_rs} * dx);
  // The target is 24, not the 32 of pixels_to_map_units, because the sine and cosine factors
  // already bring 8 fraction bits.
  return {static_cast<uint32_t>(shift_by_exponent(mx, ex, 24)), static_cast<uint32_t>(shift_by_exponent(my, ey, 24))};
}

PackedGeoCoordinate GMapView::flat_inverse(int32_t px, int32_t py) const {
  const PackedGeoCoordinate d = delta(px - m_fx, m_fy - py);
  return {m_cx + d.x, m_cy + d.y};
}

GfxPoint GMapView::project_relative(const PackedGeoCoordinate& p, uint32_t bits) const {
  const int32_t dx = coordinate_delta(p.x, m_cx), dy = coordinate_delta(m_cy, p.y);
  // The product has 16 fraction bits, of which `bits` are kept; bits must not exceed 16.
  const uint32_t shift = 16 - bits;
  return {static_cast<int32_t>((int64_t{dx >> m_k} * m_kx) >> shift),
          static_cast<int32_t>((int64_t{dy >> m_k} * m_ky) >> shift)};
}

GfxPoint GMapView::rotate_relative(GfxPoint p, uint32_t bits) const {
  return {static_cast<int32_t>(((int64_t{m_rs} * p.y + int64_t{m_rc} * p.x) >> 8) + int64_t{m_fx} * (1 << bits)),
          static_cast<int32_t>(((int64_t{m_rc} * p.y - int64_t{m_rs} * p.x) >> 8) + int64_t{m_fy} * (1 << bits))};
}

GfxPoint GMapView::project_flat(const PackedGeoCoordinate& p, uint32_t bits) const {
  return rotate_relative(project_relative(p, bits), bits);
}

GfxPoint GMapView::tilt_point(GfxPoint p, uint32_t bits) const {
  const int64_t w2 = int64_t{m_width >> 1} * (1 << bits), h4 = int64_t{m_height >> 2} * (1 << bits);
  const int64_t d = p.y - h4;
  // Perspective divisor with 512 as neutral: the row at a quarter of the height stays in place.
  // The floor of 64 limits the enlargement to eight times and keeps the divisor positive.
  int64_t q = 512 - ((m_ts * (d >> bits)) >> 8);
  if (q < 64) q = 64;
  return {static_cast<int32_t>((p.x - w2) * 512 / q + w2), static_cast<int32_t>(((m_tc * d) >> 8) * 512 / q + h4)};
}

GfxPoint GMapView::untilt(GfxPoint p) const {
  const int64_t w2 = m_width >> 1, h4 = m_height >> 2;
  const int64_t d = p.y - h4;
  // Solves tilt_point's row equation for the flat distance v, then undoes the column scaling with
  // the divisor that v gives. A zero denominator falls back to the fixed row.
  const int64_t den = m_ts * d + int64_t{m_tc} * 512;
  const int64_t v = den ? d * 131072 / den : 0;
  return {static_cast<int32_t>((512 - ((m_ts * v) >> 8)) * (p.x - w2) / 512 + w2), static_cast<int32_t>(h4 + v)};
}

}  // namespace zcore
