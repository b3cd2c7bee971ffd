/*
 * Implements a fixed-size bit set of category ids and fills it from a text list by looking each
 * name up in the category map.
 */
#include "PlaceCategorySet.h"

#include <string>

#include "CategoryIdMap.h"

namespace zgeo {

void PlaceCategorySet::add(int32_t id) {
  // The sign is tested before the cast, which would turn a negative id into a huge one. Id 100
  // lands in word 3, bit 4.
  if (id >= 0 && static_cast<uint32_t>(id) < kBits) words[id / 32] |= 1u << (id % 32);
}

bool PlaceCategorySet::has(int32_t id) const {
  return id >= 0 && static_cast<uint32_t>(id) < kBits && (words[id / 32] >> (id % 32) & 1u);
}

void PlaceCategorySet::add_all() {
  for (uint32_t& w : words) w = 0xFFFFFFFFu;
}

bool PlaceCategorySet::empty() const {
  for (uint32_t w : words)
    if (w) return false;
  return true;
}

bool PlaceCategorySet::full() const {
  for (uint32_t w : words)
    if (w != 0xFFFFFFFFu) return false;
  return true;
}

PlaceCategorySet parse_category_list(const ustring& list) {
  PlaceCategorySet set;
  const std::string text = list.get_string();
  size_t start = 0;
  // The <= lets an empty piece at the very end be processed as well; start then becomes size + 1
  // and the loop stops.
  while (start <= text.size()) {
    size_t end = text.find(';', start);
    if (end == std::string::npos) end = text.size();
    // Names longer than any category are unknown; a 0 byte inside a piece
    // ends its name there, as a narrow text does.
    char name[32];
    const size_t n = end - start;
    int32_t id = kNoCategory;
    if (n < sizeof name) {
      text.copy(name, n, start);
      name[n] = 0;
      id = category_id(name);
    }
    // This id, 600, lies beyond the 288 bits and add would ignore it, so it has to be handled
    // first.
    if (id == kCategoryAll) {
      set.add_all();
      return set;
    }
    if (id != kNoCategory) set.add(id);
    start = end + 1;
  }
  return set;
}

}  // namespace zgeo
