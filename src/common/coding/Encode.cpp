/*
 * Appends fields to the caller's buffer at m_position. The put calls check their arguments and
 * turn values into little-endian bytes, begin_field adds the 3-byte header, and put_piece tests
 * the space and writes raw or hexadecimal form. Each call ends in finish, which keeps the new
 * position or restores the old one, so after a false result the earlier fields stand and a smaller
 * field may still fit.
 */
#include "common/coding/Encode.h"

#include <cstring>

namespace zcore {
namespace {

constexpr char kHexDigits[] = "0123456789ABCDEF";
constexpr uint32_t kMaxLength = 0xFFFF;

}  // namespace

// A null buffer counts as capacity 0, so the first header byte already fails in put_piece and
// nothing is stored.
Encode::Encode(void* buffer, uint32_t capacity, int mode)
    : m_buffer(static_cast<uint8_t*>(buffer)), m_capacity(buffer ? capacity : 0), m_hex(mode == kHex) {
  if (m_hex && m_buffer && m_capacity) m_buffer[0] = 0;
}

bool Encode::put_piece(const uint8_t* bytes, uint32_t n) {
  // Computed in 64 bits so that neither doubling n nor adding the position can wrap and pass the
  // test.
  const uint64_t need = m_hex ? 2ull * n : n;
  if (m_position + need > m_capacity) return false;
  if (m_hex) {
    for (uint32_t i = 0; i < n; ++i) {
      m_buffer[m_position++] = static_cast<uint8_t>(kHexDigits[bytes[i] >> 4]);
      m_buffer[m_position++] = static_cast<uint8_t>(kHexDigits[bytes[i] & 15]);
    }
  } else if (n) {
    std::memcpy(m_buffer + m_position, bytes, n);
    m_position += n;
  }
  return true;
}

bool Encode::begin_field(uint8_t tag, uint32_t length) {
  if (length > kMaxLength) return false;
  const uint8_t head[3] = {tag, static_cast<uint8_t>(length), static_cast<uint8_t>(length >> 8)};
  return put_piece(head, 1) && put_piece(head + 1, 2);
}

// Rolls a failed field back to where it began; keeps the hex text ended.
bool Encode::finish(uint32_t start, bool ok) {
  if (!ok) m_position = start;
  // The NUL is not counted in size(), and the next field overwrites it.
  if (m_hex && m_position < m_capacity) m_buffer[m_position] = 0;
  return ok;
}

bool Encode::put_bytes(uint8_t tag, const void* data, uint32_t length) {
  const uint32_t start = m_position;
  // Null data is accepted with length 0, which is how put_empty and null texts make an empty
  // field.
  if (length > kMaxLength || (length && !data)) return finish(start, false);
  return finish(start, begin_field(tag, length) && put_piece(static_cast<const uint8_t*>(data), length));
}

bool Encode::put_u16(uint8_t tag, uint16_t value) {
  const uint8_t v[2] = {static_cast<uint8_t>(value), static_cast<uint8_t>(value >> 8)};
  return put_bytes(tag, v, 2);
}

bool Encode::put_u32(uint8_t tag, uint32_t value) {
  const uint8_t v[4] = {static_cast<uint8_t>(value), static_cast<uint8_t>(value >> 8),
                        static_cast<uint8_t>(value >> 16), static_cast<uint8_t>(value >> 24)};
  return put_bytes(tag, v, 4);
}

bool Encode::put_u64(uint8_t tag, uint32_t low, uint32_t high) {
  uint8_t v[8];
  // A low of 0x04030201 and a high of 0x08070605 are stored as the bytes 01 to 08 in order.
  for (int i = 0; i < 4; ++i) {
    v[i] = static_cast<uint8_t>(low >> (8 * i));
    v[4 + i] = static_cast<uint8_t>(high >> (8 * i));
  }
  return put_bytes(tag, v, 8);
}

bool Encode::put_flag(uint8_t tag, int32_t value) {
  const uint8_t v = value > 0 ? 0xFF : 0;
  return put_bytes(tag, &v, 1);
}

bool Encode::put_text(uint8_t tag, const char* text, uint32_t length) {
  if (!text) return put_bytes(tag, nullptr, 0);
  if (length == 0) {
    // The NUL is part of the value here; with an explicit length just those bytes are written and
    // none is added.
    const size_t n = std::strlen(text) + 1;
    if (n > kMaxLength) return finish(m_position, false);
    length = static_cast<uint32_t>(n);
  }
  return put_bytes(tag, text, length);
}

bool Encode::put_value_le16(const char16_t* text, uint32_t units) {
  for (uint32_t i = 0; i < units; ++i) {
    const uint8_t v[2] = {static_cast<uint8_t>(text[i]), static_cast<uint8_t>(text[i] >> 8)};
    if (!put_piece(v, 2)) return false;
  }
  return true;
}

bool Encode::put_wtext(uint8_t tag, const char16_t* text) {
  if (!text) return put_bytes(tag, nullptr, 0);
  // The scan stops at 65,536 units at the latest. With the NUL, 32,767 units take 65,534 bytes and
  // fit; one more needs 65,536 and fails below.
  uint32_t units = 0;
  while (text[units] && units <= kMaxLength) ++units;
  ++units;  // the terminating NUL
  const uint32_t start = m_position;
  if (2ull * units > kMaxLength) return finish(start, false);
  return finish(start, begin_field(tag, 2 * units) && put_value_le16(text, units));
}

bool Encode::put_words(uint8_t tag, const uint32_t* words, uint32_t count) {
  const uint32_t start = m_position;
  // Dividing the limit keeps 4 * count from wrapping: at most 16,383 words, or 65,532 bytes, pass.
  if (count > kMaxLength / 4 || (count && !words)) return finish(start, false);
  bool ok = begin_field(tag, 4 * count);
  for (uint32_t i = 0; ok && i < count; ++i) {
    const uint8_t v[4] = {static_cast<uint8_t>(words[i]), static_cast<uint8_t>(words[i] >> 8),
                          static_cast<uint8_t>(words[i] >> 16), static_cast<uint8_t>(words[i] >> 24)};
    ok = put_piece(v, 4);
  }
  return finish(start, ok);
}

bool Encode::put_empty(uint8_t tag) { return put_bytes(tag, nullptr, 0); }

bool Encode::put_end() { return put_empty(0); }

}  // namespace zcore
