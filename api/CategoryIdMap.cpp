/*
 * Expands the shared category list into an array, sorts it once by name and answers lookups by
 * binary search. The sort and the search must use the same byte-wise order, or names that are in
 * the array would be missed.
 */
#include "CategoryIdMap.h"

#include <algorithm>
#include <cstring>

#include "PlaceCategoryList.h"

namespace zgeo {

namespace {

bool name_less(const CategoryIdMap::Entry& a, const CategoryIdMap::Entry& b) {
  return std::strcmp(a.name, b.name) < 0;
}

}  // namespace

CategoryIdMap::CategoryIdMap() {
#define ZGEO_CATEGORY_ENTRY(constant, text, id) Entry{text, id},
  m_entries = {ZGEO_PLACE_CATEGORIES(ZGEO_CATEGORY_ENTRY)};
#undef ZGEO_CATEGORY_ENTRY
  std::sort(m_entries.begin(), m_entries.end(), name_less);
}

int32_t CategoryIdMap::find(const char* name) const {
  if (!name) return kNoCategory;
  const Entry key{name, 0};
  // lower_bound stops at the first name not less than the one sought, which may be a different
  // name or the end, so both are ruled out before its id is used.
  const Entry* it = std::lower_bound(begin(), end(), key, name_less);
  return it != end() && std::strcmp(it->name, name) == 0 ? it->id : kNoCategory;
}

const CategoryIdMap& category_id_map() {
  static const CategoryIdMap map;
  return map;
}

int32_t category_id(const char* name) { return category_id_map().find(name); }

}  // namespace zgeo
