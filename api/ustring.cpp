/*
 * Holds text as UTF-16 units in a vector that is either empty or ends with a terminating 0. The
 * length, the raw pointer and appending all rely on that rule, so each change must keep the
 * terminator last or drop the storage altogether. A constructor that runs out of memory leaves the
 * string without storage, which looks like an empty text. The UTF-8 conversions call the encoder
 * twice, first for the size and then for the data.
 */
#include "zgeo/ustring.h"

#include <cstring>
#include <new>

#include "common/core/Assert.h"
#include "VectorCopy.h"
#include "common/text/TextEncoding.h"

namespace zgeo {

namespace {

// A narrow byte as a unit: widened as a signed 8-bit value.
char16_t widen(char byte) {
  // Bytes from 0x80 up gain a high byte of 0xFF, so 0xE9 becomes 0xFFE9; get_string masks that off
  // and returns the original byte.
  return static_cast<char16_t>(static_cast<int16_t>(static_cast<int8_t>(byte)));
}

}  // namespace

ustring::ustring(const char* text) {
  if (!text) return;
  try {
    const size_t n = std::strlen(text);
    m_units.reserve(n + 1);
    for (size_t i = 0; i < n; ++i) m_units.push_back(widen(text[i]));
    m_units.push_back(0);
  } catch (const std::bad_alloc&) {
    std::vector<char16_t>().swap(m_units);
  }
}

// Goes through the C string, so the text ends at its first 0 byte.
ustring::ustring(const std::string& text) : ustring(text.c_str()) {}

ustring::ustring(const char16_t* text) {
  if (!text) return;
  size_t n = 0;
  while (text[n]) ++n;
  try {
    m_units.assign(text, text + n + 1);
  } catch (const std::bad_alloc&) {
    std::vector<char16_t>().swap(m_units);
  }
}

// Takes exactly n units, so zeros inside the text are kept and counted by length().
ustring::ustring(const char16_t* text, uint32_t n) {
  if (!text) return;
  try {
    m_units.reserve(static_cast<size_t>(n) + 1);
    m_units.assign(text, text + n);
    m_units.push_back(0);
  } catch (const std::bad_alloc&) {
    std::vector<char16_t>().swap(m_units);
  }
}

ustring::ustring(const wchar_t* text) {
  if (!text) return;
  try {
    for (const wchar_t* p = text; *p; ++p) {
      const uint32_t cp = static_cast<uint32_t>(*p);
      if (cp > 0x10FFFF) {
        m_units.push_back(0xFFFD);
      } else if (cp > 0xFFFF) {
        // Values above 0xFFFF need a surrogate pair: 0x1F600 less 0x10000 is 0xF600, whose upper
        // bits 0x3D give 0xD83D and lower bits 0x200 give 0xDE00.
        m_units.push_back(static_cast<char16_t>(0xD800 + ((cp - 0x10000) >> 10)));
        m_units.push_back(static_cast<char16_t>(0xDC00 + ((cp - 0x10000) & 0x3FF)));
      } else {
        m_units.push_back(static_cast<char16_t>(cp));
      }
    }
    m_units.push_back(0);
  } catch (const std::bad_alloc&) {
    // Units may already be stored without a terminator at this point, so they are all discarded.
    std::vector<char16_t>().swap(m_units);
  }
}

ustring::ustring(const ustring& other) { copy_or_keep(m_units, other.m_units); }

ustring& ustring::operator=(const ustring& other) {
  copy_or_keep(m_units, other.m_units);
  return *this;
}

ustring::~ustring() = default;

ustring ustring::from_utf8(const char* text) {
  ustring out;
  uint32_t bytes = 0;
  // With no output buffer the call only reports the bytes needed; null or unconvertible text gives
  // a string without storage.
  if (!text || zcore::toWide(nullptr, text, zcore::kEncodingUtf8, &bytes) != zcore::kOk) return out;
  try {
    std::vector<char16_t> units(bytes / sizeof(char16_t));
    if (zcore::toWide(units.data(), text, zcore::kEncodingUtf8, nullptr) != zcore::kOk) return out;
    out.m_units.swap(units);
  } catch (const std::bad_alloc&) {
  }
  return out;
}

std::string ustring::to_utf8() const {
  uint32_t bytes = 0;
  const char16_t* units = c_str();
  if (!units || zcore::fromWide(units, nullptr, zcore::kEncodingUtf8, &bytes) != zcore::kOk) return {};
  try {
    std::string out(bytes, '\0');
    zcore::fromWide(units, out.data(), zcore::kEncodingUtf8, nullptr);
    // The reported size includes the terminating 0, which std::string keeps on its own, so one
    // byte is cut off.
    out.resize(bytes - 1);
    return out;
  } catch (const std::bad_alloc&) {
    return {};
  }
}

uint32_t ustring::length() const {
  return m_units.empty() ? 0 : static_cast<uint32_t>(m_units.size() - 1);
}

// Covers both forms of an empty text: no storage, and a lone terminator.
bool ustring::empty() const { return m_units.size() <= 1; }

const char16_t* ustring::c_str() const { return m_units.empty() ? nullptr : m_units.data(); }

char16_t ustring::operator[](uint32_t i) const {
  if (i < m_units.size()) return m_units[i];
  // A string without storage answers its index 0 as the terminator.
  if (i == 0) return 0;
  zcore::report_assertion("i <= length()", "api/ustring", __LINE__);
  return 0;
}

// Only capacity is gained, so a string without storage still returns null from c_str().
void ustring::reserve(uint32_t n) {
  try {
    m_units.reserve(static_cast<size_t>(n) + 1);
  } catch (const std::bad_alloc&) {
  } catch (const std::length_error&) {
  }
}

void ustring::append(char16_t c) {
  try {
    if (m_units.empty()) {
      // Room for both units is taken first, so the terminator cannot fail to follow the character.
      m_units.reserve(2);
      m_units.push_back(c);
      m_units.push_back(0);
    } else {
      m_units.insert(m_units.end() - 1, c);
    }
  } catch (const std::bad_alloc&) {
  }
}

ustring& ustring::operator+=(const ustring& other) {
  if (other.m_units.empty()) return *this;
  if (m_units.empty()) return *this = other;
  // Appending a string to itself needs a copy, because removing the terminator below would also
  // shorten the source being read.
  if (&other == this) {
    const ustring copy(other);
    if (copy.m_units.empty()) return *this;
    return *this += copy;
  }
  try {
    // One terminator is dropped: "ab" and "cd" hold 3 units each and together need 3 - 1 + 3 = 5.
    m_units.reserve(m_units.size() - 1 + other.m_units.size());
  } catch (const std::bad_alloc&) {
    return *this;
  }
  // The room is there: neither step below allocates.
  m_units.pop_back();
  m_units.insert(m_units.end(), other.m_units.begin(), other.m_units.end());
  return *this;
}

// This removes the terminator too, so c_str() returns null afterwards.
void ustring::clear() { m_units.clear(); }

std::string ustring::get_string() const {
  try {
    std::string out(length(), '\0');
    // Only the low byte of each unit survives: 0x20AC becomes 0xAC.
    for (uint32_t i = 0; i < out.size(); ++i) out[i] = static_cast<char>(m_units[i] & 0xFF);
    return out;
  } catch (const std::bad_alloc&) {
    return {};
  }
}

// Compares the storage itself, so a string without storage differs from one holding just a
// terminator, although both are empty(). The copy check in LocationInfo relies on this.
bool ustring::operator==(const ustring& other) const { return m_units == other.m_units; }

ustring operator+(const ustring& a, const ustring& b) {
  ustring out(a);
  out += b;
  return out;
}

}  // namespace zgeo
