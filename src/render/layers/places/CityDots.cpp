#include "render/layers/places/CityDots.h"

#include <array>
#include <cmath>
#include <vector>

namespace zcore {
namespace {

constexpr uint8_t kBlack = 0, kWhite = 255, kDark = 64;
constexpr uint32_t kSamples = 4;

// A ring from the centre out to its outer radius in pixels, and its grey.
struct Ring {
  double outer;
  uint8_t grey;
};

struct DotLook {
  uint32_t edge;
  std::array<Ring, 4> rings;  // innermost first; outer 0 ends the list
  bool square_centre;         // a dark 2 x 2 centre over the fill
};

constexpr DotLook kLooks[kCityDots] = {
    {10, {{{1.8, kDark}, {2.8, kBlack}, {4.0, kWhite}, {5.0, kBlack}}}, false},
    {9, {{{1.5, kWhite}, {2.5, kBlack}, {3.5, kWhite}, {4.5, kBlack}}}, false},
    {8, {{{3.0, kWhite}, {4.0, kBlack}, {0, 0}, {0, 0}}}, true},
    {7, {{{2.5, kWhite}, {3.5, kBlack}, {0, 0}, {0, 0}}}, false},
};

void put16(std::vector<uint8_t>& b, size_t at, uint32_t v) {
  b[at] = static_cast<uint8_t>(v);
  b[at + 1] = static_cast<uint8_t>(v >> 8);
}
void put32(std::vector<uint8_t>& b, size_t at, uint32_t v) {
  put16(b, at, v & 0xFFFF);
  put16(b, at + 2, v >> 16);
}

// The grey of a sample at (dx, dy) from the centre, or -1 outside the dot.
int32_t sample_grey(const DotLook& look, double dx, double dy) {
  const double d = std::sqrt(dx * dx + dy * dy);
  if (look.square_centre && std::fabs(dx) < 1.0 && std::fabs(dy) < 1.0) return kDark;
  for (const Ring& ring : look.rings) {
    if (ring.outer > 0 && d < ring.outer) return ring.grey;
  }
  return -1;
}

std::vector<uint8_t> make_dot(const DotLook& look) {
  constexpr size_t kHeader = 54;
  const uint32_t e = look.edge;
  std::vector<uint8_t> b(kHeader + size_t{e} * e * 4, 0);
  b[0] = 'B', b[1] = 'M';
  put32(b, 2, static_cast<uint32_t>(b.size()));
  put32(b, 10, kHeader);
  put32(b, 14, 40);
  put32(b, 18, e);
  put32(b, 22, e);  // positive: bottom-up rows
  put16(b, 26, 1);
  put16(b, 28, 32);
  put32(b, 34, e * e * 4);
  const double half = e / 2.0;
  for (uint32_t row = 0; row < e; ++row) {
    for (uint32_t col = 0; col < e; ++col) {
      uint32_t inside = 0, grey = 0;
      for (uint32_t sy = 0; sy < kSamples; ++sy) {
        for (uint32_t sx = 0; sx < kSamples; ++sx) {
          const double dx = col + (sx + 0.5) / kSamples - half, dy = row + (sy + 0.5) / kSamples - half;
          const int32_t g = sample_grey(look, dx, dy);
          if (g < 0) continue;
          ++inside;
          grey += static_cast<uint32_t>(g);
        }
      }
      // Row 0 of the image is the bottom row of the file.
      uint8_t* p = &b[kHeader + (size_t{e - 1 - row} * e + col) * 4];
      const uint8_t v = inside ? static_cast<uint8_t>(grey / inside) : 0;
      p[0] = p[1] = p[2] = v;
      p[3] = static_cast<uint8_t>(inside * 255 / (kSamples * kSamples));
    }
  }
  return b;
}

}  // namespace

const uint8_t* city_dot(uint32_t index) {
  static const std::array<std::vector<uint8_t>, kCityDots> dots = {make_dot(kLooks[0]), make_dot(kLooks[1]),
                                                                   make_dot(kLooks[2]), make_dot(kLooks[3])};
  return index < kCityDots ? dots[index].data() : nullptr;
}

uint32_t city_dot_edge(uint32_t index) { return index < kCityDots ? kLooks[index].edge : 0; }

}  // namespace zcore
