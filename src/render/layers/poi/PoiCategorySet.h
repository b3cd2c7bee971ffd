#pragma once
// A set of point-of-interest categories: 288 bits in nine words, of which
// 0 to 257 are categories that packages carry.
#include <cstdint>

namespace zcore {

struct PoiCategorySet {
  static constexpr uint32_t kWords = 9;
  static constexpr uint32_t kBits = 288;
  static constexpr uint32_t kCategories = 258;

  uint32_t words[kWords] = {};

  bool has(uint32_t c) const { return c < kBits && (words[c >> 5] >> (c & 31)) & 1u; }
  void set(uint32_t c, bool on = true) {
    if (c >= kBits) return;
    const uint32_t bit = 1u << (c & 31);
    words[c >> 5] = on ? words[c >> 5] | bit : words[c >> 5] & ~bit;
  }
  void set_range(uint32_t first, uint32_t last) {
    for (uint32_t c = first; c <= last; ++c) set(c);
  }
  void fill(bool on) {
    for (uint32_t& w : words) w = on ? 0xFFFFFFFFu : 0;
  }
  // Keeps the categories of both sets, among 0 to 257 only.
  void intersect(const uint32_t* other) {
    for (uint32_t i = 0; i < kWords; ++i) words[i] &= other[i];
    words[kCategories >> 5] &= (1u << (kCategories & 31)) - 1;
  }
  bool all_categories() const {
    for (uint32_t c = 0; c < kCategories; ++c) {
      if (!has(c)) return false;
    }
    return true;
  }
};

}  // namespace zcore
