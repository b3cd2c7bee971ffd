#pragma once
// Test support: UTF-16 text as readable UTF-8 for expectations and failure
// messages.
#include <string>
#include <vector>

#include "common/text/TextEncoding.h"

namespace zgeo_test {

// The UTF-8 form of a UTF-16 text; "<null>" for a null pointer.
inline std::string u8(const char16_t* text) {
  if (!text) return "<null>";
  uint32_t bytes = 0;
  if (zcore::fromWide(text, nullptr, zcore::kEncodingUtf8, &bytes) != 0) return "<unconvertible>";
  std::string out(bytes, '\0');
  zcore::fromWide(text, out.data(), zcore::kEncodingUtf8, nullptr);
  out.resize(bytes - 1);
  return out;
}

inline std::string u8(const std::u16string& text) { return u8(text.c_str()); }

// The UTF-8 forms of a list of UTF-16 texts (any container of pointers).
template <class Texts>
std::vector<std::string> u8_all(const Texts& texts) {
  std::vector<std::string> out;
  for (const char16_t* text : texts) out.push_back(u8(text));
  return out;
}

}  // namespace zgeo_test
