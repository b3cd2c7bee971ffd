#pragma once
// The API's text: a sequence of UTF-16 units in a standard vector. A text
// that is not empty ends with a 0 unit that is not part of it; a default
// string has no storage at all (null c_str), which differs from a string
// holding the terminator alone (ustring("")). Copies are deep.
//
// Narrow text: ustring(const char*) and ustring(const std::string&) widen
// each byte as a signed 8-bit value (0xE9 becomes 0xFFE9) and get_string
// keeps the low byte, so bytes survive the round trip. Only ASCII belongs
// there: Latin-1 letters become U+FF80 to U+FFFF, which no search finds.
// UTF-8 text (command lines, paths) enters through from_utf8 and leaves
// through to_utf8, nowhere else.
//
// No exception leaves the class: when the storage cannot be allocated a
// constructor gives a string without storage and a change leaves the string
// as it was.
#include <cstdint>
#include <string>
#include <vector>

#include "zgeo/Export.h"

namespace zgeo {

class ZGEO_API ustring {
 public:
  ustring() = default;
  ustring(const char* text);
  ustring(const std::string& text);
  ustring(const char16_t* text);
  // Exactly n units (zeros among them included), then the terminator.
  ustring(const char16_t* text, uint32_t n);
  // The platform's 32-bit code points as UTF-16: a surrogate pair above
  // U+FFFF, U+FFFD for values above U+10FFFF.
  ustring(const wchar_t* text);

  ustring(const ustring& other);
  ustring& operator=(const ustring& other);
  // A moved-from string has no storage.
  ustring(ustring&& other) noexcept = default;
  ustring& operator=(ustring&& other) noexcept = default;
  ~ustring();

  // The text of UTF-8 bytes. Null or malformed UTF-8 (a cut sequence, an
  // overlong form, a stray continuation byte) gives a string without
  // storage; "" gives the terminator alone.
  static ustring from_utf8(const char* text);
  // UTF-8 of the text up to its first 0 unit: a surrogate pair becomes one
  // 4-byte sequence, a lone surrogate is encoded by itself.
  std::string to_utf8() const;

  uint32_t length() const;
  bool empty() const;
  const char16_t* c_str() const;
  // The unit at i; i = length() gives the terminator (0). An index beyond
  // it is reported as a usage error and answers 0.
  char16_t operator[](uint32_t i) const;

  // Room for n units and the terminator.
  void reserve(uint32_t n);
  void append(char16_t c);
  // Appends other; a string without storage leaves this one unchanged, and
  // a string without storage becomes a copy of other.
  ustring& operator+=(const ustring& other);
  void clear();

  // length() bytes, the low byte of each unit.
  std::string get_string() const;

  bool operator==(const ustring& other) const;
  bool operator!=(const ustring& other) const { return !(*this == other); }

 private:
  std::vector<char16_t> m_units;
};

ZGEO_API ustring operator+(const ustring& a, const ustring& b);

}  // namespace zgeo
