#pragma once
// Packed map coordinates: two 32-bit unsigned words with 2^32 units per full
// turn, x counting from longitude -180 and y from latitude -90. Longitudes
// wrap at 2^32, so differences are taken as signed 32-bit numbers. As one
// 64-bit value y is the high word; in memory and in point arrays x comes first.
#include <cstdint>

namespace zcore {

struct PackedGeoCoordinate {
  uint32_t x = 0;
  uint32_t y = 0;

  constexpr uint64_t packed() const { return static_cast<uint64_t>(y) << 32 | x; }
  static constexpr PackedGeoCoordinate from_packed(uint64_t v) {
    return {static_cast<uint32_t>(v), static_cast<uint32_t>(v >> 32)};
  }
  friend constexpr bool operator==(const PackedGeoCoordinate&, const PackedGeoCoordinate&) = default;
};

// The signed 32-bit difference to - from of two coordinate words.
constexpr int32_t coordinate_delta(uint32_t to, uint32_t from) { return static_cast<int32_t>(to - from); }

// The packed form of a position in degrees as a 64-bit value:
// x = (longitude + 180) * 2^32 / 360, y = (latitude + 90) * 2^32 / 360, each
// truncated toward zero and reduced to its low 32 bits (longitude 180 gives
// x = 0). A NaN or a value beyond the 64-bit range gives 0 for that word.
uint64_t packed_from_degrees(double latitude, double longitude);

// Sort order of points (and of other pairs of words such as segment ids): the
// second word first, then the first, as a signed 32-bit difference.
int32_t compare_coordinates(const PackedGeoCoordinate& a, const PackedGeoCoordinate& b);
// qsort form over records that start with two 32-bit words.
int compare_coordinates(const void* a, const void* b);

// Overlap of two rectangles given by origin and size, all modulo 2^32, so a
// rectangle may wrap across the seam.
bool wrapped_rects_intersect(const PackedGeoCoordinate& a_origin, const PackedGeoCoordinate& a_size,
                             const PackedGeoCoordinate& b_origin, const PackedGeoCoordinate& b_size);

// Minimum and maximum x and y over n points, comparing by signed differences
// to the current extremes, so points across the wrap get the short way round.
// n = 0 leaves min and max untouched.
void bounding_box(const PackedGeoCoordinate* points, uint32_t n, PackedGeoCoordinate& min,
                  PackedGeoCoordinate& max);

}  // namespace zcore
