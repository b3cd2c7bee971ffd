#pragma once
// Test support of the search tests: engine lists as readable UTF-8.
#include <string>
#include <vector>

#include "common/containers/GVector.h"
#include "common/text/GString.h"
#include "support/WideText.h"

namespace zgeo_test {

// The texts of a list of strings, in order.
inline std::vector<std::string> u8_strings(const zcore::GVector<zcore::GString>& list) {
  std::vector<std::string> out;
  for (const zcore::GString& s : list) out.push_back(u8(s.c_str()));
  return out;
}

// Words joined by '|'.
inline std::u16string joined(const zcore::GVector<char16_t*>& words) {
  std::u16string out;
  for (uint32_t i = 0; i < words.size(); ++i) {
    if (i) out += u'|';
    out += words[i];
  }
  return out;
}

// A reading such as 553 (field codes as digits) in its engine form.
inline zcore::GString reading(const char* digits) {
  zcore::GString r(u"");
  for (const char* p = digits; *p; ++p) r.append(static_cast<char16_t>(*p - '0'));
  return r;
}

// The readings as digit strings.
inline std::vector<std::string> digits(const zcore::GVector<zcore::GString>& readings) {
  std::vector<std::string> out;
  for (const zcore::GString& r : readings) {
    std::string d;
    for (uint32_t i = 0; i < r.length(); ++i) d += static_cast<char>('0' + r.c_str()[i]);
    out.push_back(d);
  }
  return out;
}

}  // namespace zgeo_test
