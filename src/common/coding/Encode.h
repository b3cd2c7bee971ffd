#pragma once
// Writer of tag-length-value messages: a 1-byte tag, a 2-byte little-endian
// length and the value; a field with tag 0 and length 0 ends the message.
// The message goes into a caller's buffer as raw bytes or as upper-case
// hexadecimal text (the form used in request URLs). A field that does not
// fit is not written at all, so a message never holds half a field.
#include <cstddef>
#include <cstdint>

namespace zcore {

class Encode {
 public:
  static constexpr int kRaw = 0;
  static constexpr int kHex = 1;

  // mode kHex writes hexadecimal text and clears the buffer's first byte.
  Encode(void* buffer, uint32_t capacity, int mode);
  virtual ~Encode() = default;

  bool put_u16(uint8_t tag, uint16_t value);
  bool put_u32(uint8_t tag, uint32_t value);
  bool put_u64(uint8_t tag, uint32_t low, uint32_t high);
  // 0xFF for a positive argument, else 0.
  bool put_flag(uint8_t tag, int32_t value);
  // length 0: the text up to and with its NUL; a null text is an empty field.
  bool put_text(uint8_t tag, const char* text, uint32_t length = 0);
  // UTF-16 little-endian with its NUL; a null text is an empty field.
  bool put_wtext(uint8_t tag, const char16_t* text);
  bool put_words(uint8_t tag, const uint32_t* words, uint32_t count);
  // Fails for 65,536 bytes or more.
  bool put_bytes(uint8_t tag, const void* data, uint32_t length);
  bool put_empty(uint8_t tag);
  bool put_end();

  // Bytes (raw) or characters (hexadecimal) written so far.
  uint32_t size() const { return m_position; }
  bool is_hex() const { return m_hex; }

 private:
  bool begin_field(uint8_t tag, uint32_t length);
  bool put_piece(const uint8_t* bytes, uint32_t n);
  bool put_value_le16(const char16_t* text, uint32_t units);
  bool finish(uint32_t start, bool ok);

  uint8_t* m_buffer;
  uint32_t m_capacity;
  uint32_t m_position = 0;
  bool m_hex;
};

}  // namespace zcore
