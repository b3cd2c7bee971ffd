#pragma once
// Reader of tag-length-value messages, raw or as hexadecimal text. A
// truncated or malformed message keeps the fields parsed before the fault.
#include <cstdint>

namespace zcore {

class Decode {
 public:
  static constexpr int kRaw = 0;
  static constexpr int kHex = 1;
  // Hexadecimal when the first 6 characters are hex digits, raw otherwise.
  static constexpr int kAuto = 2;

  struct Field {
    uint8_t tag;
    uint16_t length;
    const uint8_t* value;

    // The value ends with a NUL; strict: and holds no NUL before it.
    bool is_string(bool strict) const;
    // Even length ending in a 0 unit; strict: and no 0 unit before it.
    bool is_wstring(bool strict) const;
    // A new NUL-terminated UTF-16 text from a wide or a Latin-1 value,
    // freed by the caller with mem_free. 1 when a non-empty text was made,
    // else 0 with *out null.
    int get_wstring(char16_t** out) const;
    uint16_t u16() const;
    uint32_t u32() const;
  };

  // Raw data is not copied: it must outlive the Decode.
  Decode(const void* data, uint32_t length, int mode);
  virtual ~Decode();
  Decode(const Decode&) = delete;
  Decode& operator=(const Decode&) = delete;

  uint32_t get_field_count() const { return m_field_count; }
  const Field& operator[](uint32_t i) const;
  // The first field with this tag at or after index `from`, or null.
  const Field* find(uint8_t tag, uint32_t from = 0) const;
  // False when the message ran past its end or could not be converted.
  bool is_complete() const { return m_complete; }
  // The raw message bytes.
  const uint8_t* bytes() const { return m_bytes; }
  uint32_t byte_count() const { return m_byte_count; }

 private:
  bool convert_hex(const uint8_t* text, uint32_t length);
  void parse();

  const uint8_t* m_bytes = nullptr;
  uint8_t* m_owned = nullptr;
  uint32_t m_byte_count = 0;
  Field* m_fields = nullptr;
  uint32_t m_field_count = 0;
  bool m_complete = true;
};

}  // namespace zcore
