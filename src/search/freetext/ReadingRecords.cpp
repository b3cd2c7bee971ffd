/*
 * Turns one reading into records in three steps: tokens are gathered into one record by their
 * codes, candidate countries are found from the country text or the default, and the record is
 * stored once per candidate. Until that last step an early return leaves records empty.
 */
#include "search/freetext/ReadingRecords.h"

#include "common/countries/CountryNames.h"
#include "common/countries/CountryNeighbours.h"
#include "common/text/WideString.h"
#include "search/SearchStatus.h"
#include "search/freetext/FieldCodes.h"

namespace zcore {

namespace {

void add_token(GString& field, const GString& token) {
  if (field.length() > 0) field.append(u' ');
  field.append(token);
}

}  // namespace

uint32_t readings_to_records(const GVector<GString>& tokens, const GString& reading, const char16_t* default_country,
                             const char16_t* default_city, GVector<AddrRecord>& records) {
  records.clear();
  AddrRecord record;
  bool country_seen = false;
  const uint32_t length = reading.length();
  const char16_t* codes = reading.c_str();
  for (uint32_t i = 0; i < length && i < tokens.size(); ++i) {
    const GString& token = tokens[i];
    switch (codes[i]) {
      case kFieldCountry:
        add_token(record.country, token);
        country_seen = true;
        break;
      case kFieldCity: add_token(record.city, token); break;
      case kFieldPostalCode: add_token(record.postal_code, token); break;
      case kFieldStreet: add_token(record.street, token); break;
      case kFieldHouseNumber:
        // A token such as 12a passes as 12, while 0 or a word without leading digits ends the
        // call.
        if (wide_to_int(token.c_str()) == 0) return kSearchBadHouseNumber;
        record.house_number = token;
        break;
      default: break;
    }
  }

  GVector<const char16_t*> candidates;
  if (country_seen) {
    // A text of two characters must match exactly, so it is not taken as the beginning of a longer
    // name.
    const bool exact = record.country.length() == 2;
    if (find_countries(record.country.c_str(), candidates, exact) != 0) return kGrowthFailed;
  } else if (default_country) {
    if (record.city.length() > 0 && record.street.length() == 0 &&
        country_neighbours(default_country, candidates) != 0)
      return kGrowthFailed;
    if (candidates.push_back(default_country) != 0) return kGrowthFailed;
  }
  // Reached also when a country text matches no country, as the default is not tried then.
  if (candidates.empty()) return kSearchNoCountry;

  // Keeps a question about a country from being moved to the default city: France with default
  // city Berlin stays without a city. A street in the reading does not change this.
  const bool country_only = country_seen && record.city.length() == 0 && record.postal_code.length() == 0;
  if (!country_only && record.city.length() == 0 && default_city) record.city = GString(default_city);

  if (records.reserve(candidates.size()) != 0) return kGrowthFailed;
  for (const char16_t* code : candidates) {
    // Overwrites the country text, which the lookup has used up; the other fields are the same for
    // each candidate.
    record.country = GString(code);
    if (records.push_back(record) != 0) return kGrowthFailed;
  }
  return kSearchOk;
}

}  // namespace zcore
