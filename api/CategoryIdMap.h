#pragma once
// The one map from place-category name to id, shared by the map's place
// display and the place searches. It is built once, on first use under the
// language's one-time initialisation, and never changes afterwards, so any
// thread reads it without a lock. Names compare byte-wise, case-sensitive.
#include <array>
#include <cstdint>

namespace zgeo {

inline constexpr int32_t kCategoryAll = 600;
inline constexpr int32_t kNoCategory = 999;

class CategoryIdMap {
 public:
  struct Entry {
    const char* name;
    int32_t id;
  };
  static constexpr uint32_t kEntries = 93;

  // The id of a name; kNoCategory for null or a name not in the map.
  int32_t find(const char* name) const;

  // The entries in name order.
  const Entry* begin() const { return m_entries.data(); }
  const Entry* end() const { return m_entries.data() + m_entries.size(); }

 private:
  friend const CategoryIdMap& category_id_map();
  CategoryIdMap();

  std::array<Entry, kEntries> m_entries;
};

const CategoryIdMap& category_id_map();

// category_id_map().find(name).
int32_t category_id(const char* name);

}  // namespace zgeo
