/*
 * These are stateless integer helpers for angles and lengths. sin512 and cos512 read one half-turn
 * table and get the other half by negation. The three hypot functions trade range against
 * accuracy: the exact and scaled ones end in isqrt_rounded, the approximate one uses no root.
 * angle_512 quantises the result of angle_rad.
 */
#include "common/geometry/GeoMath.h"

#include <bit>
#include <cmath>

namespace zcore {

// The two halves are not mirror images (entry 1 is 2, entry 255 is 4), so folding the table to a
// quarter turn would change results.
const uint8_t kSineTable[256] = {
    0,   2,   5,   8,   11,  14,  18,  21,  24,  27,  30,  33,  36,  39,  42,  45,
    49,  52,  55,  57,  60,  64,  67,  70,  72,  75,  79,  82,  85,  87,  90,  94,
    96,  99,  102, 104, 108, 111, 113, 116, 119, 122, 125, 127, 130, 132, 136, 138,
    141, 143, 145, 149, 151, 153, 156, 158, 161, 163, 166, 168, 170, 173, 175, 177,
    179, 181, 184, 186, 188, 190, 192, 195, 197, 198, 200, 202, 205, 206, 208, 210,
    211, 214, 215, 217, 218, 220, 222, 223, 225, 226, 227, 229, 230, 232, 233, 234,
    236, 237, 238, 239, 240, 241, 242, 243, 244, 245, 246, 247, 248, 248, 249, 250,
    250, 251, 252, 252, 253, 253, 253, 254, 254, 255, 255, 255, 255, 255, 255, 255,
    255, 255, 255, 255, 255, 255, 255, 255, 254, 254, 254, 253, 253, 252, 252, 251,
    251, 250, 249, 249, 248, 247, 246, 245, 244, 244, 243, 242, 240, 239, 238, 237,
    236, 235, 233, 232, 231, 230, 228, 227, 225, 224, 222, 220, 219, 217, 216, 214,
    212, 210, 209, 207, 205, 203, 201, 199, 197, 196, 193, 191, 189, 187, 185, 182,
    180, 178, 176, 174, 171, 169, 167, 164, 162, 159, 157, 154, 152, 150, 147, 144,
    142, 139, 137, 133, 131, 128, 126, 123, 120, 117, 115, 112, 109, 106, 103, 100,
    98,  95,  91,  89,  86,  83,  80,  77,  74,  71,  68,  65,  62,  59,  56,  53,
    50,  46,  43,  41,  38,  35,  31,  28,  25,  22,  19,  15,  13,  10,  7,   4,
};

// The unsigned copy makes negative angles wrap: -1 reads entry 255 with bit 8 set and gives -4.
int32_t sin512(int32_t a) {
  const uint32_t u = static_cast<uint32_t>(a);
  const int32_t v = kSineTable[u & 255];
  return (u & 256) ? -v : v;
}

int32_t cos512(int32_t a) { return sin512(static_cast<int32_t>(static_cast<uint32_t>(a) + 128u)); }

uint32_t isqrt_rounded(uint32_t v) {
  // The double root of a 32-bit value never reaches across an integer (the
  // gap below the next square is far above the double's precision), so its
  // truncation is the integer root.
  const uint32_t root = static_cast<uint32_t>(std::sqrt(static_cast<double>(v)));
  // A remainder above the root means v lies past (root + 0.5) squared: 6 leaves 2 over root 2 and
  // stays 2, 7 leaves 3 and becomes 3.
  const uint32_t rem = v - root * root;
  return rem > root ? root + 1 : root;
}

// Unsigned squares are right for negative inputs too, but the sum must stay below 2^32: magnitudes
// up to 46340 each fit.
uint32_t hypot_exact(int32_t dx, int32_t dy) {
  const uint32_t ux = static_cast<uint32_t>(dx);
  const uint32_t uy = static_cast<uint32_t>(dy);
  return isqrt_rounded(ux * ux + uy * uy);
}

uint32_t hypot_approx(int32_t dx, int32_t dy) {
  const uint32_t ax = abs_u32(dx);
  const uint32_t ay = abs_u32(dy);
  return ax > ay ? ax + ay / 2 : ay + ax / 2;
}

uint32_t hypot_scaled(int32_t dx, int32_t dy) {
  uint32_t ax = abs_u32(dx);
  uint32_t ay = abs_u32(dy);
  // Halvings that bring both below 32768.
  const int wide = std::bit_width(ax | ay) - 15;
  const uint32_t k = wide > 0 ? static_cast<uint32_t>(wide) : 0;
  ax >>= k;
  ay >>= k;
  const uint32_t r = isqrt_rounded(ax * ax + ay * ay);
  // The added half step makes up for the bits shifted out: (100000, 0) has k = 2 and r = 25000,
  // giving 100002.
  return k == 0 ? r : (r << k) + (1u << (k - 1));
}

uint32_t log2_floor(uint32_t v) { return v == 0 ? 0 : static_cast<uint32_t>(std::bit_width(v)) - 1; }

double angle_rad(int32_t y, int32_t x) {
  if (x == 0) return y >= 0 ? 1.5707963265 : 4.7123889795;
  if (y == 0) return x >= 0 ? 0.0 : 3.141592653;
  const double a = std::atan2(static_cast<double>(y), static_cast<double>(x));
  return y < 0 ? a + 6.283185306 : a;
}

// The divisor is exactly four times the quarter-turn constant in angle_rad, so y = 1, x = 0 gives
// 128; change these constants together.
uint32_t angle_512(int32_t y, int32_t x) {
  return static_cast<uint32_t>(angle_rad(y, x) / 6.283185306 * 512.0) & 0x1FFu;
}

}  // namespace zcore
