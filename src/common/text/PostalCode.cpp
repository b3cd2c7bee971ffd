#include "common/text/PostalCode.h"

#include <cstring>

#include "common/countries/CountryCodes.h"
#include "common/text/WideString.h"

namespace zcore {

const char* const uk_full_shapes[kUkFullShapeCount] = {
    "A99AA",  "A99A",  "A999AA",  "A999A",  "A9A9AA",  "A9A9A",
    "AA99AA", "AA99A", "AA999AA", "AA999A", "AA9A9AA", "AA9A9A",
};

const char* const uk_sector_shapes[kUkSectorShapeCount] = {
    "A99", "A999", "A9A9", "AA99", "AA999", "AA9A9",
};

namespace {

enum class Hyphens : uint8_t { kNone, kOne, kAny };

// Codes made of digits and hyphens only, by the number of digits and of
// hyphens, with the countries that use them.
struct DigitShape {
  uint32_t digits;
  Hyphens hyphens;
  const char16_t* countries;  // alpha-3 codes, one blank between codes
};

constexpr DigitShape kDigitShapes[] = {
    {3, Hyphens::kNone, u"LSO SWZ"},
    {4, Hyphens::kNone, u"ARG AUS AUT BEL BGR DNK HKG HUN LVA LIE LUX MKD MDA NZL NOR SVN CHE PRT"},
    {5, Hyphens::kNone,
     u"BIH HRV EST FIN FRA DEU IDN ITA LTU MYS MEX MCO MNE POL PRI SMR SRB ESP THA TUR UKR USA VIR VAT"},
    {5, Hyphens::kOne, u"POL"},
    {6, Hyphens::kNone, u"CHN CZE BLR GRC IND ROU RUS SVK SGP"},
    {6, Hyphens::kOne, u"KOR"},
    {7, Hyphens::kOne, u"PRT JOR"},
    {8, Hyphens::kAny, u"BRA"},
};

// No rule accepts more than eight digits and letters together.
constexpr uint32_t kMaxDigitsAndLetters = 8;

bool lists_code(const char16_t* list, const char16_t* code) {
  for (const char16_t* p = list;; p += 4) {
    if (p[0] == code[0] && p[1] == code[1] && p[2] == code[2]) return true;
    if (p[3] == 0) return false;
  }
}

bool hyphens_fit(Hyphens rule, uint32_t hyphens) {
  switch (rule) {
    case Hyphens::kNone: return hyphens == 0;
    case Hyphens::kOne: return hyphens == 1;
    case Hyphens::kAny: return true;
  }
  return false;
}

// Digits and hyphens only: the country (null for an unlisted one) must use
// a shape with that many digits and hyphens.
bool is_digit_code(uint32_t digits, uint32_t hyphens, const char16_t* code) {
  for (const DigitShape& shape : kDigitShapes) {
    if (shape.digits == digits && hyphens_fit(shape.hyphens, hyphens) &&
        (!code || lists_code(shape.countries, code)))
      return true;
  }
  return false;
}

bool is_code(const char16_t* code, const char16_t* wanted) { return code && wide_compare(code, wanted) == 0; }

}  // namespace

PostalCharClass postal_char_class(char16_t c) {
  if (c >= u'0' && c <= u'9') return kPostalDigit;
  if (c == u'-') return kPostalHyphen;
  return kPostalLetter;
}

bool match_uk_pattern(const uint8_t* classes, uint32_t count, bool exact) {
  if (count > kUkLongestShape || (count > 0 && !classes)) return false;
  char shape[kUkLongestShape + 1];
  for (uint32_t i = 0; i < count; ++i) {
    switch (classes[i]) {
      case kPostalDigit: shape[i] = '9'; break;
      case kPostalLetter: shape[i] = 'A'; break;
      case kPostalHyphen: shape[i] = '-'; break;
      default: return false;
    }
  }
  // Shapes and tables are upper case, so a plain compare is a compare
  // without regard to case.
  for (const char* full : uk_full_shapes) {
    const size_t length = std::strlen(full);
    if (exact ? length == count && std::memcmp(full, shape, count) == 0
              : count <= length && std::memcmp(full, shape, count) == 0)
      return true;
  }
  return false;
}

bool is_postal_code(const char16_t* text, const char16_t* country) {
  if (!text) return false;
  uint32_t digits = 0;
  uint32_t letters = 0;
  uint32_t hyphens = 0;  // stops at 2: only none, one and more matter
  uint8_t classes[kMaxDigitsAndLetters];
  uint32_t count = 0;  // non-blank characters, stops past the buffer
  for (const char16_t* p = text; *p; ++p) {
    if (*p == u' ') continue;
    const PostalCharClass c = postal_char_class(*p);
    if (c == kPostalDigit)
      ++digits;
    else if (c == kPostalLetter)
      ++letters;
    else if (hyphens < 2)
      ++hyphens;
    if (digits + letters > kMaxDigitsAndLetters) return false;
    if (count < kMaxDigitsAndLetters) classes[count] = c;
    if (count <= kMaxDigitsAndLetters) ++count;
  }
  if (digits == 0) return false;

  const int32_t index = country_index(country);
  const char16_t* code = index < 0 ? nullptr : country_codes[index];
  if (letters > 0) {
    if (digits == 5 && letters >= 2 && (!code || is_code(code, u"SWE"))) return true;
    if (is_code(code, u"GBR")) return match_uk_pattern(classes, count, false);
    if (digits >= letters) return true;
    if (digits == 1) return letters < 4;
    return letters < 6;
  }
  return is_digit_code(digits, hyphens, code);
}

}  // namespace zcore
