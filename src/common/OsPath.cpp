/*
 * Translates paths from UTF-16 to UTF-8 and file names back. Both directions go through whole code
 * points and put U+FFFD in place of malformed input instead of failing. to_os_path replaces its
 * output, while append_from_os_name adds to it.
 */
#include "common/OsPath.h"

#include <cstdint>

namespace zcore {
namespace {

// Expects a valid code point; to_os_path has replaced lone surrogates by then. U+00FC gives C3 BC.
void append_utf8(uint32_t cp, std::string& out) {
  if (cp < 0x80) {
    out += static_cast<char>(cp);
  } else if (cp < 0x800) {
    out += static_cast<char>(0xC0 | (cp >> 6));
    out += static_cast<char>(0x80 | (cp & 0x3F));
  } else if (cp < 0x10000) {
    out += static_cast<char>(0xE0 | (cp >> 12));
    out += static_cast<char>(0x80 | ((cp >> 6) & 0x3F));
    out += static_cast<char>(0x80 | (cp & 0x3F));
  } else {
    out += static_cast<char>(0xF0 | (cp >> 18));
    out += static_cast<char>(0x80 | ((cp >> 12) & 0x3F));
    out += static_cast<char>(0x80 | ((cp >> 6) & 0x3F));
    out += static_cast<char>(0x80 | (cp & 0x3F));
  }
}

}  // namespace

bool to_os_path(const char16_t* path, std::string& out) {
  out.clear();
  if (!path) return false;
  for (const char16_t* p = path; *p; ++p) {
    uint32_t cp = *p;
    if (cp == u'\\') {
      // The reading of p[1] below is in bounds because *p is not the terminator.
      cp = u'/';
    } else if (cp >= 0xD800 && cp <= 0xDBFF && p[1] >= 0xDC00 && p[1] <= 0xDFFF) {
      // D83D DE00 gives 0x10000 + 0xF400 + 0x200 = U+1F600. The extra step skips the low half.
      cp = 0x10000 + ((cp - 0xD800) << 10) + (p[1] - 0xDC00);
      ++p;
    } else if (cp >= 0xD800 && cp <= 0xDFFF) {
      cp = 0xFFFD;
    }
    append_utf8(cp, out);
  }
  return true;
}

void append_from_os_name(const char* name, std::u16string& out) {
  const auto* s = reinterpret_cast<const unsigned char*>(name);
  while (*s) {
    const unsigned char b = *s;
    // The lead byte's top bits tell how many bytes follow: C3 >> 5 is 6, so one. A stray
    // continuation byte matches none and gives -1.
    int extra = b < 0x80 ? 0 : (b >> 5) == 6 ? 1 : (b >> 4) == 14 ? 2 : (b >> 3) == 30 ? 3 : -1;
    uint32_t cp = extra == 0 ? b : extra == 1 ? (b & 0x1F) : extra == 2 ? (b & 0x0F) : (b & 0x07);
    bool valid = extra >= 0;
    for (int i = 1; valid && i <= extra; ++i) {
      // The terminator fails this test too, so a sequence cut short never reads past the end.
      if ((s[i] & 0xC0) != 0x80)
        valid = false;
      else
        cp = (cp << 6) | (s[i] & 0x3F);
    }
    // Overlong forms, surrogates and values past U+10FFFF are invalid too.
    static const uint32_t kMinimum[] = {0, 0x80, 0x800, 0x10000};
    // C0 80 decodes to 0, below the two-byte minimum of 0x80. Testing valid first keeps extra = -1
    // from indexing the table.
    if (valid && (cp < kMinimum[extra] || cp > 0x10FFFF || (cp >= 0xD800 && cp <= 0xDFFF)))
      valid = false;
    if (!valid) {
      out += u'\uFFFD';
      // Just one byte is skipped, so C3 41 gives U+FFFD and then 'A'.
      ++s;
      continue;
    }
    if (cp >= 0x10000) {
      out += static_cast<char16_t>(0xD800 + ((cp - 0x10000) >> 10));
      out += static_cast<char16_t>(0xDC00 + ((cp - 0x10000) & 0x3FF));
    } else {
      out += static_cast<char16_t>(cp);
    }
    s += extra + 1;
  }
}

}  // namespace zcore
