#pragma once
// Input layout of fuzz_postal_code, shared by the target and its seeds:
//   byte 0   how the country is given (mod 3): 0 none; 1 a table code picked
//            by the 16-bit little-endian word in bytes 1 and 2 (an alpha-3
//            code, or a state code past them); 2 a country text of byte 1
//            UTF-16 units that follow (cut at a 0 unit)
//   the rest the text, little-endian UTF-16 units up to the end or a 0 unit
#include <cstddef>
#include <cstdint>
#include <string>
#include <vector>

#include "common/countries/CountryCodes.h"

namespace zgeo_seeds {

enum PostalCountryMode : uint8_t { kNoCountry = 0, kTableCountry = 1, kTextCountry = 2 };

struct PostalFuzzInput {
  std::u16string text;
  std::u16string country_text;
  const char16_t* table_country = nullptr;
  bool text_country = false;

  // Null, a table entry or country_text.
  const char16_t* country() const { return text_country ? country_text.c_str() : table_country; }
};

inline void append_units(std::vector<uint8_t>& out, const char16_t* text) {
  for (const char16_t* p = text; *p; ++p) {
    out.push_back(static_cast<uint8_t>(*p & 0xFF));
    out.push_back(static_cast<uint8_t>(*p >> 8));
  }
}

// A seed for (text, country given as text or null).
inline std::vector<uint8_t> encode_postal_input(const char16_t* text, const char16_t* country) {
  std::vector<uint8_t> out;
  if (!country) {
    out.push_back(kNoCountry);
  } else {
    out.push_back(kTextCountry);
    std::u16string c(country);
    if (c.size() > 255) c.resize(255);
    out.push_back(static_cast<uint8_t>(c.size()));
    append_units(out, c.c_str());
  }
  append_units(out, text);
  return out;
}

inline PostalFuzzInput decode_postal_input(const uint8_t* data, size_t size) {
  PostalFuzzInput in;
  size_t at = 0;
  const uint8_t mode = size > 0 ? data[at++] % 3 : kNoCountry;
  auto unit = [&](size_t i) { return static_cast<char16_t>(data[i] | data[i + 1] << 8); };
  if (mode == kTableCountry && at + 1 < size) {
    const uint32_t pick = unit(at) % (zcore::kCountryCount + zcore::kStateCodeCount);
    at += 2;
    in.table_country = pick < zcore::kCountryCount
                           ? zcore::country_codes[pick]
                           : zcore::state_country_codes[pick - zcore::kCountryCount].state;
  } else if (mode == kTextCountry && at < size) {
    const size_t units = data[at++];
    bool ended = false;  // a 0 unit ends the country; its units are still skipped
    for (size_t i = 0; i < units && at + 1 < size; ++i, at += 2) {
      const char16_t u = unit(at);
      ended = ended || u == 0;
      if (!ended) in.country_text.push_back(u);
    }
    in.text_country = true;
  }
  for (; at + 1 < size; at += 2) {
    const char16_t u = unit(at);
    if (u == 0) break;
    in.text.push_back(u);
  }
  return in;
}

}  // namespace zgeo_seeds
