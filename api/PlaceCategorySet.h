#pragma once
// A set of place categories: 288 bits in nine 32-bit words, bit n for
// category id n (place searches use the first 258).
#include <cstdint>

#include "zgeo/ustring.h"

namespace zgeo {

struct PlaceCategorySet {
  static constexpr uint32_t kWords = 9;
  static constexpr uint32_t kBits = kWords * 32;

  uint32_t words[kWords] = {};

  // Ids outside the set are ignored.
  void add(int32_t id);
  bool has(int32_t id) const;
  void add_all();
  bool empty() const;
  bool full() const;
};

// The categories of a ";"-separated list of names (the text taken as
// narrow text, the low byte of each unit; names are not trimmed). Unknown
// and empty names are skipped; "ALL" gives the full set at once.
PlaceCategorySet parse_category_list(const ustring& list);

}  // namespace zgeo
