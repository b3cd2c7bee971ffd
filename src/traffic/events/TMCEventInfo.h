#pragma once
// One row of the traffic event table: a 16-bit attribute word and the
// update class. Attribute bits, lowest first: 0-3 quantifier type (0 to 12,
// 15 = no quantifier), 4-6 category, 7-8 nature (0 information, 1 silent,
// 2 forecast), 9-10 second class field, 11-12 directionality, 13-15 always
// set. The empty row (no such event) is 0xFFFF with update class 0xFF.
#include <cstdint>

namespace zcore {

class TMCEventInfo {
 public:
  enum Nature : uint8_t { kInformation = 0, kSilent = 1, kForecast = 2 };
  static constexpr uint8_t kNoQuantifier = 15;

  constexpr TMCEventInfo() = default;
  constexpr TMCEventInfo(uint8_t nature, uint8_t quantifier_type, uint8_t category, uint8_t directionality,
                         uint8_t second_class, uint8_t update_class)
      : m_attributes(static_cast<uint16_t>((quantifier_type & 0xF) | (category & 0x7) << 4 | (nature & 0x3) << 7 |
                                           (second_class & 0x3) << 9 | (directionality & 0x3) << 11 | 0xE000)),
        m_update_class(update_class) {}

  constexpr bool is_none() const { return m_attributes == 0xFFFF && m_update_class == 0xFF; }
  constexpr uint8_t nature() const { return (m_attributes >> 7) & 0x3; }
  constexpr uint8_t quantifier_type() const { return m_attributes & 0xF; }
  constexpr uint8_t category() const { return (m_attributes >> 4) & 0x7; }
  constexpr uint8_t second_class() const { return (m_attributes >> 9) & 0x3; }
  constexpr uint8_t directionality() const { return (m_attributes >> 11) & 0x3; }
  constexpr uint8_t update_class() const { return m_update_class; }
  constexpr uint16_t attributes() const { return m_attributes; }

  friend constexpr bool operator==(const TMCEventInfo&, const TMCEventInfo&) = default;

 private:
  uint16_t m_attributes = 0xFFFF;
  uint8_t m_update_class = 0xFF;
};

}  // namespace zcore
