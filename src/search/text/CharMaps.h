#pragma once
// The process-wide character maps of the normaliser: from a UTF-16
// character to its replacement text, hash tables of 1024 buckets keyed by
// (character, 0). Each is built once, under globalMutex(), by the first
// thread that asks for it; afterwards every thread reads it without a lock.
// They live until the process exits.
#include <cstdint>

#include "common/containers/GSimpleMap.h"

namespace zcore {

using CharReplacementMap = GSimpleMap<char16_t, const char16_t*>;

constexpr uint32_t kCharMapBuckets = 1024;

// The Cyrillic, Greek and Latin tables (321 entries).
const CharReplacementMap& general_char_map();
// The German umlaut spellings (6 entries).
const CharReplacementMap& german_char_map();

// Enters keys[i] -> replacements[i] until the key string ends or a null
// replacement comes; a key already present takes the new text.
void fill_char_map(CharReplacementMap& map, const char16_t* keys, const char16_t* const* replacements);

}  // namespace zcore
