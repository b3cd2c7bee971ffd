/*
 * Allocates and frees counted UTF-16 texts and converts between UTF-8 and UTF-16. A BSTR points
 * just past the length prefix of its malloc block, so allocating, measuring and freeing must agree
 * on that offset. The converters put U+FFFD in place of malformed input instead of failing, and
 * the BSTR helpers at the end combine both halves.
 */
#include "zcom/Bstr.h"

#include <cstdlib>
#include <cstring>

namespace {
constexpr size_t kPrefix = sizeof(uint32_t);
// Works out to 1073741822 units, or 2147483644 bytes, so the byte length plus prefix and
// terminator stays within 32 bits.
constexpr UINT kMaxUnits = (UINT32_MAX - kPrefix - sizeof(OLECHAR)) / sizeof(OLECHAR) / 2;
}  // namespace

BSTR SysAllocStringLen(LPCOLESTR text, UINT units) {
  if (units > kMaxUnits) return nullptr;
  size_t bytes = static_cast<size_t>(units) * sizeof(OLECHAR);
  auto* block = static_cast<unsigned char*>(std::malloc(kPrefix + bytes + sizeof(OLECHAR)));
  if (block == nullptr) return nullptr;
  uint32_t length = static_cast<uint32_t>(bytes);
  // The stored length is in bytes and leaves out the terminator: three units store 6.
  std::memcpy(block, &length, kPrefix);
  BSTR result = reinterpret_cast<BSTR>(block + kPrefix);
  if (text != nullptr) {
    std::memcpy(result, text, bytes);
  } else {
    std::memset(result, 0, bytes);
  }
  result[units] = 0;
  return result;
}

BSTR SysAllocString(LPCOLESTR text) {
  if (text == nullptr) return nullptr;
  size_t units = 0;
  while (text[units] != 0) ++units;
  // Tested while still a size_t, since narrowing first could wrap a huge length to a small one.
  if (units > kMaxUnits) return nullptr;
  return SysAllocStringLen(text, static_cast<UINT>(units));
}

void SysFreeString(BSTR text) {
  // Steps back to the address malloc returned, so text must come from the allocators above.
  if (text != nullptr) std::free(reinterpret_cast<unsigned char*>(text) - kPrefix);
}

UINT SysStringLen(BSTR text) {
  if (text == nullptr) return 0;
  uint32_t length;
  std::memcpy(&length, reinterpret_cast<unsigned char*>(text) - kPrefix, kPrefix);
  return length / sizeof(OLECHAR);
}

namespace zcom {

std::string utf16_to_utf8(std::u16string_view text) {
  std::string out;
  out.reserve(text.size());
  for (size_t i = 0; i < text.size(); ++i) {
    uint32_t c = text[i];
    if (c >= 0xD800 && c < 0xDC00 && i + 1 < text.size() && text[i + 1] >= 0xDC00 && text[i + 1] < 0xE000) {
      // D83D DE00 gives 0x10000 + 0xF400 + 0x200 = 0x1F600.
      c = 0x10000 + ((c - 0xD800) << 10) + (text[i + 1] - 0xDC00);
      ++i;
    } else if (c >= 0xD800 && c < 0xE000) {
      c = 0xFFFD;  // an unpaired surrogate
    }
    if (c < 0x80) {
      out += static_cast<char>(c);
    } else if (c < 0x800) {
      out += static_cast<char>(0xC0 | c >> 6);
      out += static_cast<char>(0x80 | (c & 0x3F));
    } else if (c < 0x10000) {
      out += static_cast<char>(0xE0 | c >> 12);
      out += static_cast<char>(0x80 | ((c >> 6) & 0x3F));
      out += static_cast<char>(0x80 | (c & 0x3F));
    } else {
      out += static_cast<char>(0xF0 | c >> 18);
      out += static_cast<char>(0x80 | ((c >> 12) & 0x3F));
      out += static_cast<char>(0x80 | ((c >> 6) & 0x3F));
      out += static_cast<char>(0x80 | (c & 0x3F));
    }
  }
  return out;
}

std::u16string utf8_to_utf16(std::string_view text) {
  std::u16string out;
  out.reserve(text.size());
  size_t i = 0;
  while (i < text.size()) {
    auto byte = static_cast<unsigned char>(text[i]);
    // The lead byte tells how many continuation bytes follow; -1 marks a byte that cannot start a
    // sequence.
    int extra = byte < 0x80 ? 0 : (byte & 0xE0) == 0xC0 ? 1 : (byte & 0xF0) == 0xE0 ? 2 : (byte & 0xF8) == 0xF0 ? 3 : -1;
    uint32_t c = extra == 0 ? byte : extra == 1 ? byte & 0x1Fu : extra == 2 ? byte & 0x0Fu : byte & 0x07u;
    // A sequence cut off by the end of the text is invalid, which also keeps the loop below in
    // bounds.
    bool valid = extra >= 0 && i + static_cast<size_t>(extra) < text.size();
    for (int k = 1; valid && k <= extra; ++k) {
      auto next = static_cast<unsigned char>(text[i + static_cast<size_t>(k)]);
      if ((next & 0xC0) != 0x80) valid = false;
      c = c << 6 | (next & 0x3Fu);
    }
    static constexpr uint32_t kMin[] = {0, 0x80, 0x800, 0x10000};
    // Rejects overlong forms (C0 80 decodes to 0, below 0x80), surrogates and values past
    // Unicode's end. Testing valid first keeps an extra of -1 from indexing kMin.
    if (valid && (c < kMin[extra] || c > 0x10FFFF || (c >= 0xD800 && c < 0xE000))) valid = false;
    if (!valid) {
      out += u'\uFFFD';
      // Skips one byte only, so a good character after a broken sequence survives: E2 82 41 gives
      // U+FFFD twice, then A.
      ++i;
      continue;
    }
    i += static_cast<size_t>(extra) + 1;
    if (c >= 0x10000) {
      out += static_cast<char16_t>(0xD800 + ((c - 0x10000) >> 10));
      out += static_cast<char16_t>(0xDC00 + ((c - 0x10000) & 0x3FF));
    } else {
      out += static_cast<char16_t>(c);
    }
  }
  return out;
}

BSTR bstr_from_utf8(std::string_view text) {
  std::u16string wide = utf8_to_utf16(text);
  return SysAllocStringLen(wide.data(), static_cast<UINT>(wide.size()));
}

std::string bstr_to_utf8(BSTR text) { return utf16_to_utf8(bstr_view(text)); }

}  // namespace zcom
