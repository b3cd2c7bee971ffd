#pragma once
// Integer trigonometry and square roots of the renderer: the 512-step sine
// with amplitude 255 and the bitwise square roots.
#include <cstdint>

namespace zcore {

// sin(i * pi / 256) * 255, i = 0 .. 255.
inline constexpr uint8_t kSineTable[256] = {
    0,   2,   5,   8,   11,  14,  18,  21,  24,  27,  30,  33,  36,  39,  42,  45,  49,  52,  55,
    57,  60,  64,  67,  70,  72,  75,  79,  82,  85,  87,  90,  94,  96,  99,  102, 104, 108, 111,
    113, 116, 119, 122, 125, 127, 130, 132, 136, 138, 141, 143, 145, 149, 151, 153, 156, 158, 161,
    163, 166, 168, 170, 173, 175, 177, 179, 181, 184, 186, 188, 190, 192, 195, 197, 198, 200, 202,
    205, 206, 208, 210, 211, 214, 215, 217, 218, 220, 222, 223, 225, 226, 227, 229, 230, 232, 233,
    234, 236, 237, 238, 239, 240, 241, 242, 243, 244, 245, 246, 247, 248, 248, 249, 250, 250, 251,
    252, 252, 253, 253, 253, 254, 254, 255, 255, 255, 255, 255, 255, 255, 255, 255, 255, 255, 255,
    255, 255, 255, 254, 254, 254, 253, 253, 252, 252, 251, 251, 250, 249, 249, 248, 247, 246, 245,
    244, 244, 243, 242, 240, 239, 238, 237, 236, 235, 233, 232, 231, 230, 228, 227, 225, 224, 222,
    220, 219, 217, 216, 214, 212, 210, 209, 207, 205, 203, 201, 199, 197, 196, 193, 191, 189, 187,
    185, 182, 180, 178, 176, 174, 171, 169, 167, 164, 162, 159, 157, 154, 152, 150, 147, 144, 142,
    139, 137, 133, 131, 128, 126, 123, 120, 117, 115, 112, 109, 106, 103, 100, 98,  95,  91,  89,
    86,  83,  80,  77,  74,  71,  68,  65,  62,  59,  56,  53,  50,  46,  43,  41,  38,  35,  31,
    28,  25,  22,  19,  15,  13,  10,  7,   4};

// 512 steps per turn, values -255 .. 255.
inline int32_t sin512(int32_t a) {
  const int32_t v = kSineTable[static_cast<uint32_t>(a) & 255u];
  return (static_cast<uint32_t>(a) & 256u) ? -v : v;
}
inline int32_t cos512(int32_t a) { return sin512(static_cast<int32_t>(static_cast<uint32_t>(a) + 128u)); }

// Bitwise integer square root; *remainder receives v - root * root.
inline uint32_t isqrt_bits(uint32_t v, uint32_t* remainder) {
  uint32_t root = 0;
  uint32_t bit = 1u << 30;
  while (bit > v) bit >>= 2;
  while (bit != 0) {
    if (v >= root + bit) {
      v -= root + bit;
      root = (root >> 1) + bit;
    } else {
      root >>= 1;
    }
    bit >>= 2;
  }
  if (remainder) *remainder = v;
  return root;
}

// Square root plus 1 when the remainder exceeds the root.
inline uint32_t isqrt_rounded(uint32_t v) {
  uint32_t r = 0;
  const uint32_t root = isqrt_bits(v, &r);
  return r > root ? root + 1 : root;
}

// For small vectors: 32-bit sum of squares (wraps like the original words).
inline int32_t hypot_exact(int32_t dx, int32_t dy) {
  const uint32_t ux = static_cast<uint32_t>(dx), uy = static_cast<uint32_t>(dy);
  return static_cast<int32_t>(isqrt_rounded(ux * ux + uy * uy));
}

// Length of any vector: both halved together until below 32,768.
inline int32_t hypot_scaled(int32_t dx, int32_t dy) {
  const auto mag = [](int32_t v) {
    const uint32_t u = static_cast<uint32_t>(v);
    return (v < 0 ? 0u - u : u) & 0x7FFFFFFFu;
  };
  uint32_t ax = mag(dx), ay = mag(dy);
  int k = 0;
  while (ax >= 32768u || ay >= 32768u) {
    ax >>= 1;
    ay >>= 1;
    ++k;
  }
  const uint32_t r = isqrt_rounded(ax * ax + ay * ay);
  return k == 0 ? static_cast<int32_t>(r) : static_cast<int32_t>((r << k) + (1u << (k - 1)));
}

}  // namespace zcore
