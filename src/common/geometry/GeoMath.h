#pragma once
// Integer trigonometry and distance helpers. Angles have 512 steps per full
// turn; sine and cosine come from one 256-entry table of the sine over half a
// turn (0 to 255). Square roots are bitwise on 32-bit values and operands are
// pre-shifted so that squares stay within 32 bits.
#include <cstdint>

namespace zcore {

// Entry i is sin(i * pi / 256) scaled to 0..255. Read at 128 + i it is a
// cosine; indexed by the top bits of a latitude word (y >> 23) it gives
// cos(latitude) * 255.
extern const uint8_t kSineTable[256];

// Sine of a in 1/512 turns, amplitude 255: the table at a's low 8 bits,
// negated when bit 8 of a is set.
int32_t sin512(int32_t a);
int32_t cos512(int32_t a);

// Integer square root, plus 1 when the remainder exceeds the root (rounded).
uint32_t isqrt_rounded(uint32_t v);

// Integer magnitude of (dx, dy):
// exact: isqrt_rounded(dx^2 + dy^2) in 32-bit arithmetic, for small values;
// approx: max(|dx|, |dy|) + min(|dx|, |dy|) / 2;
// scaled: halves both until they are below 32768 (k times), then the rounded
//   root, scaled back as (r << k) + (1 << (k - 1)) for k > 0.
uint32_t hypot_exact(int32_t dx, int32_t dy);
uint32_t hypot_approx(int32_t dx, int32_t dy);
uint32_t hypot_scaled(int32_t dx, int32_t dy);

// Index of the highest set bit (0 for 0 and 1).
uint32_t log2_floor(uint32_t v);

// Angle of the vector (x, y) from the x axis in [0, 2 pi) (atan2(y, x) with
// exact results on the axes; both zero gives pi / 2). With y east and x north
// it is the heading clockwise from north.
double angle_rad(int32_t y, int32_t x);
// The same in 512 steps per turn, truncated, 0 to 511.
uint32_t angle_512(int32_t y, int32_t x);

// |v| of a signed 32-bit value as unsigned (|INT32_MIN| is 2^31).
constexpr uint32_t abs_u32(int32_t v) { return v < 0 ? 0u - static_cast<uint32_t>(v) : static_cast<uint32_t>(v); }

}  // namespace zcore
