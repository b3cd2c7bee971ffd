/*
 * Splits a message of tagged fields into an array that callers index or search. The constructor
 * converts hex text to bytes if needed, then parse records a tag, a length and a pointer per
 * field. Values are not copied: they point into the caller's buffer, or into m_owned after hex
 * conversion, so that memory must outlive their use. A malformed message clears m_complete but
 * keeps the fields found before the fault.
 */
#include "common/coding/Decode.h"

#include "common/core/Assert.h"
#include "common/memory/Mem.h"
#include "common/text/ParseHex.h"

namespace zcore {
namespace {

// Six digits make the three bytes of a field header. Binary data that happens to start with six
// such characters is taken as hex in kAuto mode.
bool looks_hex(const uint8_t* text, uint32_t length) {
  if (length < 6) return false;
  for (int i = 0; i < 6; ++i)
    if (hex_digit(text[i]) < 0) return false;
  return true;
}

}  // namespace

Decode::Decode(const void* data, uint32_t length, int mode) {
  const uint8_t* text = static_cast<const uint8_t*>(data);
  if (!text || length == 0) return;
  const bool hex = mode == kHex || (mode == kAuto && looks_hex(text, length));
  if (hex) {
    if (!convert_hex(text, length)) {
      m_complete = false;
      return;
    }
  } else {
    // Borrowed, not copied; m_owned is not allocated on this path.
    m_bytes = text;
    m_byte_count = length;
  }
  parse();
}

Decode::~Decode() {
  mem_free(&m_fields);
  mem_free(&m_owned);
}

// Non-hex characters are skipped; pairs of digits give bytes; a trailing odd
// digit is dropped. The message is as long as the bytes converted.
bool Decode::convert_hex(const uint8_t* text, uint32_t length) {
  if (length < 2) return false;
  // Two characters give at most one byte, so half the length is enough however many are skipped.
  if (mem_alloc(length / 2, &m_owned) != kOk) return false;
  uint32_t n = 0;
  // -1 means no digit is waiting for its partner. "4 1" still pairs up to 0x41.
  int high = -1;
  for (uint32_t i = 0; i < length; ++i) {
    const int v = hex_digit(text[i]);
    if (v < 0) continue;
    if (high < 0) {
      high = v;
    } else {
      m_owned[n++] = static_cast<uint8_t>(high << 4 | v);
      high = -1;
    }
  }
  m_bytes = m_owned;
  m_byte_count = n;
  return true;
}

void Decode::parse() {
  // A field takes at least 3 bytes, tag and 16-bit length, so this bounds the count and m_fields
  // can't overflow: 7 bytes hold at most 2.
  const uint32_t room = m_byte_count / 3;
  if (room == 0) {
    // Too short for one field: a lone tag 0 ends an empty message.
    m_complete = m_byte_count == 0 || m_bytes[0] == 0;
    return;
  }
  if (mem_alloc(room * sizeof(Field), &m_fields) != kOk) {
    m_complete = false;
    return;
  }
  uint32_t at = 0;
  while (at < m_byte_count) {
    const uint8_t tag = m_bytes[at];
    // Tag 0 ends the message and whatever follows is ignored. Running out of bytes exactly after a
    // field is accepted as well.
    if (tag == 0) return;
    // Also ensures that the subtraction of 3 below can't wrap.
    if (m_byte_count - at - 1 < 2) {
      m_complete = false;
      return;
    }
    // Low byte first: 02 01 means 258.
    const uint16_t length = static_cast<uint16_t>(m_bytes[at + 1] | m_bytes[at + 2] << 8);
    if (length > m_byte_count - at - 3) {
      m_complete = false;
      return;
    }
    m_fields[m_field_count++] = Field{tag, length, m_bytes + at + 3};
    at += 3 + length;
  }
}

const Decode::Field& Decode::operator[](uint32_t i) const {
  ZCORE_CHECK(i < m_field_count, "i < m_field_count", "src/common/Decode", __LINE__);
  return m_fields[i];
}

// The first match at or after index from; null when there is none.
const Decode::Field* Decode::find(uint8_t tag, uint32_t from) const {
  for (uint32_t i = from; i < m_field_count; ++i)
    if (m_fields[i].tag == tag) return &m_fields[i];
  return nullptr;
}

// The last byte must be 0. strict also refuses earlier zeros, so the text fills the field.
bool Decode::Field::is_string(bool strict) const {
  if (length == 0 || value[length - 1] != 0) return false;
  if (strict)
    for (uint32_t i = 0; i + 1 < length; ++i)
      if (value[i] == 0) return false;
  return true;
}

bool Decode::Field::is_wstring(bool strict) const {
  if (length == 0 || (length & 1)) return false;
  const uint32_t units = length / 2u;
  // Units are put together from bytes, low one first, since value may be unaligned.
  auto unit = [this](uint32_t i) { return static_cast<uint16_t>(value[2 * i] | value[2 * i + 1] << 8); };
  if (unit(units - 1) != 0) return false;
  if (strict)
    for (uint32_t i = 0; i + 1 < units; ++i)
      if (unit(i) == 0) return false;
  return true;
}

// Answers 1 with a new mem_alloc array that the caller owns, or 0 with a null pointer for an empty
// text, another kind of field or a failed allocation.
int Decode::Field::get_wstring(char16_t** out) const {
  *out = nullptr;
  uint32_t units = 0;
  bool wide = false;
  // The wide form is tried first, so 41 42 00 00 reads as the one unit 0x4241, while 41 42 43 00
  // falls through to the narrow "ABC". The final zero found by either test stops the loops.
  if (is_wstring(false)) {
    wide = true;
    while (value[2 * units] | value[2 * units + 1]) ++units;
  } else if (is_string(false)) {
    while (value[units]) ++units;
  } else {
    return 0;
  }
  if (units == 0) return 0;
  char16_t* text = nullptr;
  if (mem_alloc((units + 1) * sizeof(char16_t), &text) != kOk) return 0;
  for (uint32_t i = 0; i < units; ++i)
    text[i] = wide ? static_cast<char16_t>(value[2 * i] | value[2 * i + 1] << 8) : static_cast<char16_t>(value[i]);
  text[units] = 0;
  *out = text;
  return 1;
}

uint16_t Decode::Field::u16() const {
  // A field that is too short gives 0, the same as a stored zero; extra bytes are ignored.
  return length >= 2 ? static_cast<uint16_t>(value[0] | value[1] << 8) : 0;
}

uint32_t Decode::Field::u32() const {
  if (length < 4) return 0;
  // The casts come before the shifts so that a top byte of 0x80 or more doesn't shift into the
  // sign of an int.
  return static_cast<uint32_t>(value[0]) | static_cast<uint32_t>(value[1]) << 8 |
         static_cast<uint32_t>(value[2]) << 16 | static_cast<uint32_t>(value[3]) << 24;
}

}  // namespace zcore
