/*
 * Degrees become 32-bit words here, and the words are then compared, sorted and boxed with
 * wrap-around arithmetic. Ordering and bounding boxes go through coordinate_delta, so they hold
 * only while the values involved span less than half a turn.
 */
#include "common/geometry/PackedGeoCoordinate.h"

#include <cmath>
#include <cstring>

namespace zcore {

namespace {

// One word of the packed form: truncation toward zero to 64 bits, then the
// low 32 bits. Values the conversion cannot represent give 0.
uint32_t packed_word(double degrees_from_origin) {
  const double units = degrees_from_origin * 4294967296.0 / 360.0;
  // The negated comparison also catches NaN, which would pass a plain range test reversed. The
  // signed conversion comes first because a negative double has no defined conversion to unsigned.
  if (!(std::fabs(units) < 9223372036854775808.0)) return 0;
  return static_cast<uint32_t>(static_cast<uint64_t>(static_cast<int64_t>(units)));
}

}  // namespace

uint64_t packed_from_degrees(double latitude, double longitude) {
  return PackedGeoCoordinate{packed_word(longitude + 180.0), packed_word(latitude + 90.0)}.packed();
}

int32_t compare_coordinates(const PackedGeoCoordinate& a, const PackedGeoCoordinate& b) {
  if (a.y != b.y) return coordinate_delta(a.y, b.y);
  return coordinate_delta(a.x, b.x);
}

int compare_coordinates(const void* a, const void* b) {
  PackedGeoCoordinate pa, pb;
  std::memcpy(&pa, a, sizeof pa);
  std::memcpy(&pb, b, sizeof pb);
  return compare_coordinates(pa, pb);
}

bool wrapped_rects_intersect(const PackedGeoCoordinate& a_origin, const PackedGeoCoordinate& a_size,
                             const PackedGeoCoordinate& b_origin, const PackedGeoCoordinate& b_size) {
  // The second test catches b starting before a and reaching into it: origins 10 and 5 with b's
  // size 10 give dx = 2^32 - 5, and adding 10 wraps to 5.
  const uint32_t dx = b_origin.x - a_origin.x;
  const bool x_overlap = dx < a_size.x || dx + b_size.x < dx;
  const uint32_t dy = b_origin.y - a_origin.y;
  const bool y_overlap = dy < a_size.y || dy + b_size.y < dy;
  return x_overlap && y_overlap;
}

void bounding_box(const PackedGeoCoordinate* points, uint32_t n, PackedGeoCoordinate& min,
                  PackedGeoCoordinate& max) {
  if (n == 0) return;
  // Across the seam min.x can be the larger number: 0xFFFFFFF0 and 0x10 give min.x 0xFFFFFFF0 and
  // max.x 0x10.
  min = max = points[0];
  for (uint32_t i = 1; i < n; ++i) {
    const PackedGeoCoordinate& p = points[i];
    if (coordinate_delta(p.x, min.x) < 0) min.x = p.x;
    if (coordinate_delta(p.x, max.x) > 0) max.x = p.x;
    if (coordinate_delta(p.y, min.y) < 0) min.y = p.y;
    if (coordinate_delta(p.y, max.y) > 0) max.y = p.y;
  }
}

}  // namespace zcore
