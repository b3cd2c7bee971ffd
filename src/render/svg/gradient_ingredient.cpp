/*
 * Builds a gradient's colour table in one forward pass and turns gradient ids into hash keys. A
 * table is made by reset_stops, then add_stop for the stops in document order, then close_stops.
 * They share count, which only grows between resets; without any stop it stays -1 and the gradient
 * is not drawable.
 */
#include "render/svg/gradient_ingredient.h"

#include <cstring>

namespace zcore {

void gradient_ingredient::reset_stops() {
  count = -1;
  for (agg::rgba8& c : colors) c = agg::rgba8(0, 0, 0, 0);
}

void gradient_ingredient::add_stop(double offset, agg::rgba8 colour) {
  if (!(offset > 0.0)) offset = 0.0;  // also a NaN
  if (offset > 1.0) offset = 1.0;
  // The first stop also colours slot 0, so the slots before it are flat: a first stop at 0.3 gives
  // slots 0 to 29 one colour.
  if (count < 0) {
    colors[0] = colour;
    count = 0;
    if (offset == 0.0) return;
  }
  // 0 .. 99: a stop at 1 lands on slot 99; closing copies it into slot 100.
  const auto k = static_cast<int32_t>(offset * 100.0 - 0.0001);
  // Past this test k - s is at least 1, so the weight's divisor is never zero.
  if (k <= count) {
    colors[count] = colour;
    return;
  }
  const int32_t s = count;
  const agg::rgba8 cs = colors[s];
  for (int32_t i = s + 1; i <= k; ++i) {
    // Weight 256 is reached at i == k and yields the stop's exact colour.
    const auto w = static_cast<int32_t>(static_cast<double>(i - s) / (k - s) * 256.0 + 0.5);
    const auto mix = [w](agg::int8u from, agg::int8u to) {
      return static_cast<agg::int8u>((from + (((static_cast<int32_t>(to) - from) * w) >> 8)) & 0xFF);
    };
    colors[i] = agg::rgba8(mix(cs.r, colour.r), mix(cs.g, colour.g), mix(cs.b, colour.b), mix(cs.a, colour.a));
    count = i;
  }
}

void gradient_ingredient::close_stops() {
  if (count < 0) return;
  const agg::rgba8 last = colors[count];
  for (int32_t i = count + 1; i < kGradientSlots; ++i) colors[i] = last;
  count = kGradientSlots - 1;
}

SimpleHashTable::Key gradient_key(const char* begin, const char* end) {
  uint8_t key[8] = {};
  const char* p = begin;
  int32_t i = 0;
  // A terminator among the first 64 characters is 0 and changes nothing.
  for (; i < 64 && p < end; ++i, ++p) key[i & 7] ^= static_cast<uint8_t>(*p);
  uint32_t lo = 0, hi = 0;
  for (int32_t b = 0; b < 4; ++b) {
    lo |= static_cast<uint32_t>(key[b]) << (8 * b);
    hi |= static_cast<uint32_t>(key[b + 4]) << (8 * b);
  }
  return {lo, hi};
}

SimpleHashTable::Key gradient_key(const char* const& id) {
  return gradient_key(id, id + strnlen(id, 64));
}

}  // namespace zcore
