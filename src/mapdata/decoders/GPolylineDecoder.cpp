/*
 * Decodes delta-coded points into the caller's array, which a later list overwrites from its
 * start. The current point and the three widths persist between calls, so init must come first and
 * lists must be read in stream order.
 */
#include "mapdata/decoders/GPolylineDecoder.h"

namespace zcore {

void GPolylineDecoder::init(PolylineWidths widths, uint32_t count_width, uint32_t count_bias, uint32_t shift,
                            PackedGeoCoordinate origin, PackedGeoCoordinate* out, uint32_t capacity) {
  m_width_a = widths.a;
  m_width_b = widths.b;
  m_width_c = widths.c;
  m_count_width = count_width;
  m_count_bias = count_bias;
  m_shift = shift;
  m_x = shr(origin.x);
  m_y = shr(origin.y);
  m_out = out;
  // A null array gets capacity 0, so read_points refuses any non-empty list instead of writing
  // through null.
  m_capacity = out ? capacity : 0;
}

uint32_t GPolylineDecoder::read_count(GBitReader& r) const {
  if (r.read_bit()) return r.read_bits(8);
  return r.read_bits(m_count_width) + m_count_bias;
}

void GPolylineDecoder::read_point(GBitReader& r, PackedGeoCoordinate& out) {
  if (r.read_bit()) m_width_c = static_cast<uint8_t>(r.read_bits(5));
  m_x += static_cast<uint32_t>(r.read_signed(m_width_c));
  m_y += static_cast<uint32_t>(r.read_signed(m_width_c));
  out = {shl(m_x), shl(m_y)};
}

void GPolylineDecoder::read_axis(GBitReader& r, uint32_t n, uint32_t& current,
                                 uint32_t PackedGeoCoordinate::*field) {
  // Values are summed in map units, while current stays in units of 2^shift. With shift 4, current
  // 10 and a first delta of 3, the first value is 13 << 4 = 208; a further delta of -1 gives 192,
  // and current ends as 12.
  uint32_t value = shl(current + static_cast<uint32_t>(r.read_signed(m_width_c)));
  m_out[0].*field = value;
  if (n > 1) {
    if (r.read_bit()) m_width_a = static_cast<uint8_t>(r.read_bits(5));
    if (r.read_bit()) m_width_b = static_cast<uint8_t>(r.read_bits(5));
    for (uint32_t i = 1; i < n; ++i) {
      const uint32_t width = r.read_bit() ? m_width_b : m_width_a;
      value += shl(static_cast<uint32_t>(r.read_signed(width)));
      m_out[i].*field = value;
    }
  }
  current = shr(value);
}

Status GPolylineDecoder::read_points(GBitReader& r, uint32_t n) {
  if (n == 0) return kOk;
  if (n > m_capacity) return kCorruptRecord;
  if (r.read_bit()) m_width_c = static_cast<uint8_t>(r.read_bits(5));
  read_axis(r, n, m_x, &PackedGeoCoordinate::x);
  read_axis(r, n, m_y, &PackedGeoCoordinate::y);
  return r.overrun() ? kCorruptRecord : kOk;
}

Status GPolylineDecoder::read_polyline(GBitReader& r, uint32_t& count) {
  // Stays 0 on failure, although the array may already hold some of the list's points.
  count = 0;
  const uint32_t n = read_count(r);
  if (r.overrun()) return kCorruptRecord;
  const Status s = read_points(r, n);
  if (s == kOk) count = n;
  return s;
}

}  // namespace zcore
