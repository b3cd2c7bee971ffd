#pragma once
// A map from K to V on SimpleHashTable: a key function turns a K into the
// table's two key words. Text keys (char const*) are keyed by hashString
// alone and the text is not stored, so two texts of equal hash are one key.
#include <cstdint>
#include <type_traits>

#include "common/containers/HashString.h"
#include "common/containers/SimpleHashTable.h"

namespace zcore {

// The default key function: an integer or enumeration of up to 64 bits is
// split into its low and high words (the high word is 0 for 32 bits and
// less); a text gives (hashString(text), 0).
template <class K>
SimpleHashTable::Key simple_map_key(const K& key) {
  if constexpr (std::is_same_v<K, const char*> || std::is_same_v<K, char*>) {
    return {hashString(key), 0};
  } else {
    static_assert(std::is_integral_v<K> || std::is_enum_v<K>, "give GSimpleMap a key function for this type");
    static_assert(sizeof(K) <= 8, "keys are at most two 32-bit words");
    if constexpr (sizeof(K) <= 4) {
      return {static_cast<uint32_t>(key), 0};
    } else {
      const auto wide = static_cast<uint64_t>(key);
      return {static_cast<uint32_t>(wide), static_cast<uint32_t>(wide >> 32)};
    }
  }
}

template <class K, class V>
class GSimpleMap {
 public:
  using KeyFunction = SimpleHashTable::Key (*)(const K& key);

  struct TEntry : SimpleHashTable::Entry {
    // Unfilled entries carry the key (0xFFFFFFFF, 0).
    TEntry() : SimpleHashTable::Entry(0xFFFFFFFFu, 0) {}
    V value{};
  };

  explicit GSimpleMap(uint32_t requested = 16, KeyFunction key_of = &simple_map_key<K>)
      : m_key_of(key_of), m_table(requested) {}
  ~GSimpleMap() { m_table.delete_entries(); }
  GSimpleMap(const GSimpleMap&) = delete;
  GSimpleMap& operator=(const GSimpleMap&) = delete;

  // The value stored under key, null when absent.
  V* find(const K& key) {
    auto* e = static_cast<TEntry*>(m_table.find(m_key_of(key)));
    return e ? &e->value : nullptr;
  }
  const V* find(const K& key) const {
    const auto* e = static_cast<const TEntry*>(m_table.find(m_key_of(key)));
    return e ? &e->value : nullptr;
  }

  // The value stored under key; a default value is inserted when absent.
  V* operator[](const K& key) {
    const SimpleHashTable::Key k = m_key_of(key);
    auto* e = static_cast<TEntry*>(m_table.find(k));
    if (!e) {
      e = new TEntry;
      e->key_lo = k.lo;
      e->key_hi = k.hi;
      m_table.insert(e);
    }
    return &e->value;
  }

  // The table of TEntry entries, for walks and removal.
  SimpleHashTable& table() { return m_table; }
  const SimpleHashTable& table() const { return m_table; }

 private:
  KeyFunction m_key_of;
  SimpleHashTable m_table;
};

}  // namespace zcore
