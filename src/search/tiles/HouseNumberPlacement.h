#pragma once
// Where a wanted house number goes on a segment, from the segment's
// house-number ranges: per side s the first number f(s) (-1 none) and the
// signed extent d(s), the range running from f(s) to f(s) + d(s).
#include <cstdint>

namespace zcore {

struct HouseNumberRanges {
  uint8_t scheme = 0;  // 0 none, 1 one parity per side, 2 any numbers
  int32_t first[2] = {-1, -1};
  int32_t extent[2] = {0, 0};
};

enum class PlacementKind : uint8_t {
  kNone = 0,     // no point: no answer
  kMiddle = 1,   // the middle of the segment, no number
  kNearest = 2,  // the range end nearest to the wanted number
  kExact = 3,    // the wanted number inside a range
};

struct HouseNumberPlacement {
  PlacementKind kind = PlacementKind::kNone;
  int32_t number = 0;     // the number placed (0 for kMiddle)
  uint32_t side = 0;      // the side interpolated on
  uint32_t fraction = 0;  // of the segment's length, in 1/65536
};

inline constexpr uint32_t kMiddleFraction = 32768;

// Scheme 2 with one side without numbers and both extents even counts as
// scheme 1 (a single side of one parity).
uint8_t effective_scheme(const HouseNumberRanges& ranges);

// The fraction of number n on side (f, d): ((n - (f - 1)) * 65536) / (d + 2)
// when d >= 0, else ((n - (f + 1)) * 65536) / (d - 2), in 64 bits (the
// builder writes numbers up to 2^20, whose products leave 32 bits).
int64_t interpolate_house_number(int32_t n, int32_t f, int32_t d);

// Places wanted number h (<= 0: none) on the ranges as given (the caller
// applies effective_scheme first): no scheme or no number gives the middle;
// a number inside a usable side's range (side 0 first) is exact; otherwise
// the nearest usable range end, or the middle when no side is usable.
HouseNumberPlacement place_house_number(const HouseNumberRanges& ranges, int32_t h);

}  // namespace zcore
