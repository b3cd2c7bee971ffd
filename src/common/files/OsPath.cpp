/*
 * Converts paths between the engine's UTF-16 and the system's UTF-8.
 */
#include "common/files/OsPath.h"

#include <cstdint>
#include <cstring>

#include "common/text/TextEncoding.h"

namespace zcore {

bool to_os_path(const char16_t* path, std::string& out) {
  out.clear();
  if (!path) return false;
  uint32_t bytes = 0;
  // The first call only measures, terminator included: a three-letter ASCII path gives 4 bytes,
  // and the string is cut back to 3 after the second call.
  if (fromWide(path, nullptr, kEncodingUtf8, &bytes) != kOk) return false;
  out.resize(bytes);
  if (fromWide(path, out.data(), kEncodingUtf8, nullptr) != kOk) return false;
  out.resize(bytes - 1);  // the terminator
  for (char& c : out)
    if (c == '\\') c = '/';
  return true;
}

void append_os_name(const char* name, std::u16string& out) {
  const auto* s = reinterpret_cast<const uint8_t*>(name);
  uint32_t left = static_cast<uint32_t>(std::strlen(name));
  while (left > 0) {
    uint32_t cp = 0;
    const int n = utf8Decode(&cp, s, left);
    // At least one byte is consumed even when decoding fails, so the loop ends on any input.
    if (n <= 0 || cp > 0x10FFFF) {
      out += u'\uFFFD';
      s += n > 0 ? n : 1;
      left -= n > 0 ? static_cast<uint32_t>(n) : 1;
      continue;
    }
    if (cp >= 0x10000) {
      // U+1F600 leaves 0xF600 after the subtraction, which gives the pair 0xD83D, 0xDE00.
      out += static_cast<char16_t>(0xD800 + ((cp - 0x10000) >> 10));
      out += static_cast<char16_t>(0xDC00 + ((cp - 0x10000) & 0x3FF));
    } else {
      out += static_cast<char16_t>(cp);
    }
    s += n;
    left -= static_cast<uint32_t>(n);
  }
}

}  // namespace zcore
