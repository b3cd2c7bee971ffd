#include "common/geometry/GeoDistance.h"

#include <cmath>

#include "common/geometry/GeoMath.h"

namespace zcore {

namespace {

constexpr double kMetresPerXUnitAndCosine = 3.644801563496003e-5;  // 40,075,017 / 2^32 / 256
constexpr double kMetresPerYUnit = 0.009315056493505836;           // 40,007,863 / 2^32
constexpr double kYUnitsPerMetre = 107.3530794684035;
constexpr double kEquatorMetres = 40075017.0;
constexpr double kMeridianMetres = 40007863.0;

// A delta word: truncated toward zero, negative values in two's complement;
// 0xFFFFFFFF once the magnitude reaches a full turn (or for a NaN).
uint32_t delta_word(double units) {
  if (!(std::fabs(units) < 4294967295.0)) return 0xFFFFFFFFu;
  return static_cast<uint32_t>(static_cast<uint64_t>(static_cast<int64_t>(units)));
}

}  // namespace

uint32_t distance_m(const PackedGeoCoordinate& a, const PackedGeoCoordinate& b) {
  // The index is formed in 32 bits: the mean latitude's top bits, at most 255.
  const uint32_t cosine = kSineTable[(a.y + b.y) >> 24];
  const double ex = abs_u32(coordinate_delta(b.x, a.x)) * kMetresPerXUnitAndCosine * cosine;
  const double ey = abs_u32(coordinate_delta(b.y, a.y)) * kMetresPerYUnit;
  return hypot_scaled(static_cast<int32_t>(ex), static_cast<int32_t>(ey));
}

uint64_t metres_to_delta(double metres, const PackedGeoCoordinate& point) {
  uint32_t dx = 0xFFFFFFFFu;
  if (!(metres >= kEquatorMetres)) {
    const int32_t cosine = sin512(static_cast<int32_t>(point.y >> 23));
    if (cosine != 0) dx = delta_word(4294967296.0 * metres / kEquatorMetres * 256.0 / cosine);
  }
  const uint32_t dy = metres >= kMeridianMetres ? 0xFFFFFFFFu : delta_word(metres * kYUnitsPerMetre);
  return static_cast<uint64_t>(dy) << 32 | dx;
}

uint32_t heading_512(const PackedGeoCoordinate& a, const PackedGeoCoordinate& b) {
  const uint32_t latitude_steps = abs_u32(coordinate_delta(a.y, 0x40000000u)) / 0x800000u;
  const int64_t cosine = sin512(static_cast<int32_t>(latitude_steps + 128));
  // 64-bit product: 255 times a 32-bit difference does not fit in 32 bits.
  const int64_t ex = (cosine * coordinate_delta(b.x, a.x)) >> 8;
  return angle_512(static_cast<int32_t>(ex), coordinate_delta(b.y, a.y));
}

uint8_t heading_octant(const PackedGeoCoordinate& first, const PackedGeoCoordinate& last) {
  return static_cast<uint8_t>(heading_512(first, last) / 64);
}

}  // namespace zcore
