#pragma once
// Texts of the map data: byte strings in the dataset's text encoding (the
// dataset header declares Latin-1 or UTF-8) turned into UTF-16.
#include <cstdint>

#include "common/text/TextEncoding.h"

namespace zcore {

// Record texts are at most 255 bytes, which never make more than 255 UTF-16
// units; a text buffer holds them and a terminator.
inline constexpr uint32_t kMaxRecordTextBytes = 255;
inline constexpr uint32_t kRecordTextUnits = kMaxRecordTextBytes + 1;

// Converts n bytes into UTF-16 at out (room for n + 1 units suffices) and
// answers the number of units written before the terminator. A 0 byte ends
// the text. UTF-8 (encoding 2): a malformed or cut-short sequence becomes
// U+FFFD and conversion goes on after its first byte; code points above
// U+FFFF become a surrogate pair, above U+10FFFF U+FFFD. UTF-16 (encoding 1):
// little-endian byte pairs, an odd last byte dropped. Every other encoding
// is Latin-1: one unit per byte.
uint32_t map_text_to_wide(const uint8_t* bytes, uint32_t n, TextEncoding encoding, char16_t* out);

// The number of units map_text_to_wide writes for the same bytes.
uint32_t map_text_units(const uint8_t* bytes, uint32_t n, TextEncoding encoding);

}  // namespace zcore
