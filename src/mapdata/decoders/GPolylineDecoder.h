#pragma once
// The delta point lists of the older package layouts. The decoder keeps a
// current point in units of 2^shift and three delta widths that the stream
// may change as it goes (A and B for the points after the first of a list,
// C for single points and for the first point of a list); the state carries
// over from one list to the next, so lists must be read in order.
//
// Points go into a caller's array of fixed capacity; a count read from the
// data that exceeds it is refused, as is a list that runs past the stream's
// end (kCorruptRecord).
#include <cstdint>

#include "common/coding/GBitReader.h"
#include "common/geometry/PackedGeoCoordinate.h"
#include "common/core/Status.h"

namespace zcore {

struct PolylineWidths {
  uint8_t a = 12;
  uint8_t b = 8;
  uint8_t c = 12;
  friend bool operator==(const PolylineWidths&, const PolylineWidths&) = default;
};

class GPolylineDecoder {
 public:
  // origin is a map point, kept as origin >> shift. A shift of 32 or more
  // makes every point 0.
  void init(PolylineWidths widths, uint32_t count_width, uint32_t count_bias, uint32_t shift,
            PackedGeoCoordinate origin, PackedGeoCoordinate* out, uint32_t capacity);

  // A point count: a bit 1 and an 8-bit count, or a bit 0 and a
  // count-width-bit value plus the count bias.
  uint32_t read_count(GBitReader& r) const;

  // One point into out: an optional new width C (a bit, then 5 bits), then
  // dx and dy, signed of width C, added to the current point.
  void read_point(GBitReader& r, PackedGeoCoordinate& out);

  // n points into the output array: an optional new C; then per axis, x
  // first: the first delta (width C) from the current point, and for n > 1
  // an optional new A, an optional new B and per further point a selector
  // bit (0 width A, 1 width B) and a delta from the point before. n = 0
  // reads nothing.
  Status read_points(GBitReader& r, uint32_t n);

  // A point count, then that many points; count receives the count.
  Status read_polyline(GBitReader& r, uint32_t& count);

  const PackedGeoCoordinate* points() const { return m_out; }
  uint32_t capacity() const { return m_capacity; }
  PolylineWidths widths() const { return {m_width_a, m_width_b, m_width_c}; }
  // The current point in units of 2^shift.
  uint32_t current_x() const { return m_x; }
  uint32_t current_y() const { return m_y; }

 private:
  uint32_t shl(uint32_t v) const { return m_shift < 32 ? v << m_shift : 0; }
  uint32_t shr(uint32_t v) const { return m_shift < 32 ? v >> m_shift : 0; }
  // One axis of read_points; field selects x or y of the output points.
  void read_axis(GBitReader& r, uint32_t n, uint32_t& current, uint32_t PackedGeoCoordinate::*field);

  uint32_t m_x = 0;
  uint32_t m_y = 0;
  uint8_t m_width_a = 12;
  uint8_t m_width_b = 8;
  uint8_t m_width_c = 12;
  uint32_t m_count_width = 0;
  uint32_t m_count_bias = 0;
  uint32_t m_shift = 0;
  PackedGeoCoordinate* m_out = nullptr;
  uint32_t m_capacity = 0;
};

}  // namespace zcore
