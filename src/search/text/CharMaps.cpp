#include "search/text/CharMaps.h"

#include <atomic>

#include "common/threads/Mutex.h"
#include "search/text/CharTables.h"

namespace zcore {

namespace {

// A map built on first use: its pointer is published (release) after the
// map is filled under the process-wide mutex, and read (acquire) before the
// lock-free reads. A second thread that waited for the lock finds the map
// filled and publishes the same pointer.
template <void (*Fill)(CharReplacementMap&)>
const CharReplacementMap& shared_map() {
  static std::atomic<CharReplacementMap*> ready{nullptr};
  CharReplacementMap* map = ready.load(std::memory_order_acquire);
  if (!map) {
    MutexLock lock(&globalMutex());
    static CharReplacementMap storage(kCharMapBuckets);
    if (storage.table().size() == 0) Fill(storage);
    map = &storage;
    ready.store(map, std::memory_order_release);
  }
  return *map;
}

void fill_general(CharReplacementMap& map) {
  fill_char_map(map, cyrillic_keys, cyrillic_replacements);
  fill_char_map(map, greek_keys, greek_replacements);
  fill_char_map(map, latin_keys, latin_replacements);
}

void fill_german(CharReplacementMap& map) { fill_char_map(map, german_keys, german_replacements); }

}  // namespace

void fill_char_map(CharReplacementMap& map, const char16_t* keys, const char16_t* const* replacements) {
  for (uint32_t i = 0; keys[i] != 0 && replacements[i] != nullptr; ++i) *map[keys[i]] = replacements[i];
}

const CharReplacementMap& general_char_map() { return shared_map<&fill_general>(); }

const CharReplacementMap& german_char_map() { return shared_map<&fill_german>(); }

}  // namespace zcore
