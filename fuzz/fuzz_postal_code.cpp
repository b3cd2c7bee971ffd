// Arbitrary UTF-16 text, with no country, a table code or an arbitrary
// country text (layout in tools/seeds/PostalCodeFuzzInput.h), through the
// postal-code test and the country lookup. Besides staying inside its
// buffers, the test must ignore blanks, refuse texts without digits, and
// accept with no country whatever it accepts for a country.
#include <cstddef>
#include <cstdint>
#include <string>

#include "common/countries/CountryCodes.h"
#include "common/text/PostalCode.h"
#include "common/text/WideString.h"
#include "seeds/PostalCodeFuzzInput.h"
#include "FuzzRequire.h"

using namespace zcore;

namespace {

void check_country_index(const char16_t* country) {
  const int32_t index = country_index(country);
  require(index >= -1 && index < static_cast<int32_t>(kCountryCount));
  if (!country || index < 0) return;
  if (wide_length(country) == 3) {
    require(wide_compare(country_codes[index], country) == 0);
    return;
  }
  bool state = false;
  for (const StateCountryRow& row : state_country_codes)
    if (wide_compare(row.state, country) == 0) state = wide_compare(row.country, country_codes[index]) == 0;
  require(state);
}

}  // namespace

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size) {
  const zgeo_seeds::PostalFuzzInput in = zgeo_seeds::decode_postal_input(data, size);
  const char16_t* country = in.country();
  check_country_index(country);

  const char16_t* text = in.text.c_str();
  const bool answer = is_postal_code(text, country);
  const bool general = is_postal_code(text, nullptr);
  if (answer) require(general);
  require(is_postal_code(text, u"XYZ") == general);

  std::u16string squeezed;
  bool digit = false;
  for (char16_t c : in.text) {
    if (c != u' ') squeezed.push_back(c);
    digit = digit || (c >= u'0' && c <= u'9');
  }
  require(is_postal_code(squeezed.c_str(), country) == answer);
  if (!digit) require(!answer && !general);

  // An exact UK shape also fits as a prefix.
  uint8_t classes[kUkLongestShape + 1];
  uint32_t count = 0;
  for (char16_t c : squeezed) {
    if (count == sizeof classes) break;
    classes[count++] = postal_char_class(c);
  }
  if (match_uk_pattern(classes, count, true)) require(match_uk_pattern(classes, count, false));
  return 0;
}
