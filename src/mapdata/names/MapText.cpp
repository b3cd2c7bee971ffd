/*
 * Measures and converts map texts through one routine, so the count from map_text_units matches
 * what map_text_to_wide stores for the same bytes.
 */
#include "mapdata/names/MapText.h"

namespace zcore {
namespace {

constexpr char16_t kReplacement = 0xFFFD;

// One pass for measuring (out null) and converting.
uint32_t convert(const uint8_t* bytes, uint32_t n, TextEncoding encoding, char16_t* out) {
  uint32_t units = 0;
  auto put = [&](char16_t u) {
    if (out) out[units] = u;
    ++units;
  };
  if (encoding == kEncodingUtf8) {
    // The text is cut at its 0 byte before decoding, so utf8Decode is never offered bytes behind
    // the terminator.
    uint32_t end = 0;
    while (end < n && bytes[end] != 0) ++end;
    for (uint32_t i = 0; i < end;) {
      uint32_t cp = 0;
      const int len = utf8Decode(&cp, bytes + i, end - i);
      if (len <= 0) {
        put(kReplacement);
        ++i;
        continue;
      }
      i += static_cast<uint32_t>(len);
      if (cp < 0x10000) {
        put(static_cast<char16_t>(cp));
      } else if (cp <= 0x10FFFF) {
        // For U+1F600 the offset is 0xF600: its upper bits 0x3D give 0xD83D, its lower ten bits
        // 0x200 give 0xDE00.
        put(static_cast<char16_t>(0xD800 + ((cp - 0x10000) >> 10)));
        put(static_cast<char16_t>(0xDC00 + ((cp - 0x10000) & 0x3FF)));
      } else {
        put(kReplacement);
      }
    }
  } else if (encoding == kEncodingUtf16) {
    for (uint32_t i = 0; i + 1 < n; i += 2) {
      const char16_t u = static_cast<char16_t>(bytes[i] | bytes[i + 1] << 8);
      if (u == 0) break;
      put(u);
    }
  } else {
    for (uint32_t i = 0; i < n && bytes[i] != 0; ++i) put(bytes[i]);
  }
  // The terminator is stored but not counted, so an empty text answers 0 and still writes one
  // unit.
  if (out) out[units] = 0;
  return units;
}

}  // namespace

uint32_t map_text_to_wide(const uint8_t* bytes, uint32_t n, TextEncoding encoding, char16_t* out) {
  return convert(bytes, n, encoding, out);
}

uint32_t map_text_units(const uint8_t* bytes, uint32_t n, TextEncoding encoding) {
  return convert(bytes, n, encoding, nullptr);
}

}  // namespace zcore
