/*
 * Thins a list of readings in place. Before the search, filter_readings weighs each token's digits
 * against the field codes at its position, then has check_postal_readings build records for the
 * readings left. After a failure, prune_after_failure picks by status which field positions
 * another reading must share with the failed one to go too. All removal ends in remove_readings,
 * which takes the test as a callable.
 */
#include "search/freetext/ReadingFilters.h"

#include "common/records/AddrRecord.h"
#include "common/text/PostalCode.h"
#include "search/SearchStatus.h"
#include "search/freetext/FieldCodes.h"
#include "search/freetext/ReadingFields.h"
#include "search/freetext/ReadingRecords.h"

namespace zcore {

namespace {

// Removes the readings for which drop answers true, keeping the order of
// the others.
template <class Drop>
void remove_readings(GVector<GString>& readings, Drop drop) {
  // kept never runs ahead of i, so a reading moves only into a slot already judged: with reading 1
  // of 0 to 3 dropped, 2 moves to 1, 3 to 2, and the size becomes 3.
  uint32_t kept = 0;
  for (uint32_t i = 0; i < readings.size(); ++i) {
    if (drop(readings[i])) continue;
    if (kept != i) readings[kept] = readings[i];
    ++kept;
  }
  readings.resize(kept);
}

// A position past the reading's end answers false, so shorter readings stay.
bool code_at(const GString& reading, uint32_t position, uint32_t code) {
  return position < reading.length() && reading.c_str()[position] == code;
}

bool has_postal_record(const GVector<GString>& tokens, const GString& reading, const char16_t* default_city,
                       const char16_t* default_country) {
  GVector<AddrRecord> records;
  // This call takes the country before the city, the reverse of this function's parameters; both
  // have the same type, so a swap would compile. A growth failure also answers false.
  if (readings_to_records(tokens, reading, default_country, default_city, records) != kSearchOk) return false;
  for (const AddrRecord& record : records)
    if (is_postal_code(record.postal_code.c_str(), record.country.c_str())) return true;
  return false;
}

}  // namespace

bool has_digit(const char16_t* text) {
  for (const char16_t* p = text; p && *p; ++p)
    if (*p >= u'0' && *p <= u'9') return true;
  return false;
}

void drop_readings_at(uint32_t position, uint32_t code, GVector<GString>& readings) {
  remove_readings(readings, [&](const GString& r) { return code_at(r, position, code); });
}

void drop_readings_with(GVector<GString>& readings, uint32_t code, uint32_t mode) {
  // Any mode but 1 acts as 0.
  const bool keep_holders = mode == 1;
  remove_readings(readings, [&](const GString& r) { return (find_field(r, code) >= 0) != keep_holders; });
}

bool same_layout(const GString& reading, const GString& failed, uint32_t code) {
  const uint32_t length = reading.length();
  if (length == 0 || length != failed.length()) return false;
  const char16_t* r = reading.c_str();
  const char16_t* f = failed.c_str();
  bool seen = false;
  for (uint32_t i = 0; i < length; ++i) {
    // Positions where neither holds the code do not count: for code 3, readings 3 5 6 and 3 4 5
    // match, but 3 3 5 and 3 5 5 differ at position 1.
    if (r[i] != code && f[i] != code) continue;
    if (r[i] != f[i]) return false;
    seen = true;
  }
  // A code found in neither answers false, so a failed reading without a country field prunes
  // nothing: every list in prune_after_failure includes the country.
  return seen;
}

void drop_same_layout(GVector<GString>& readings, const GString& failed, const uint32_t* codes, uint32_t count) {
  // The failed reading may be one of the readings: keep its own value.
  const GString f = failed;
  remove_readings(readings, [&](const GString& r) {
    // An empty code list would remove every reading.
    for (uint32_t i = 0; i < count; ++i)
      if (!same_layout(r, f, codes[i])) return false;
    return true;
  });
}

void prune_after_failure(GVector<GString>& readings, const GString& failed, uint32_t status) {
  static constexpr uint32_t kCountry[] = {kFieldCountry};
  static constexpr uint32_t kCountryCity[] = {kFieldCountry, kFieldCity};
  static constexpr uint32_t kCountryPostal[] = {kFieldCountry, kFieldPostalCode};
  switch (status) {
    case kSearchNoCountry: drop_same_layout(readings, failed, kCountry, 1); break;
    case kSearchNoCity: drop_same_layout(readings, failed, kCountryCity, 2); break;
    case kSearchNoPostalCode: drop_same_layout(readings, failed, kCountryPostal, 2); break;
    default: break;
  }
}

void check_postal_readings(const GVector<GString>& tokens, GVector<GString>& readings, const char16_t* default_city,
                           const char16_t* default_country) {
  remove_readings(readings, [&](const GString& r) {
    return find_field(r, kFieldPostalCode) >= 0 && !has_postal_record(tokens, r, default_city, default_country);
  });
}

void filter_readings(const GVector<GString>& tokens, GVector<GString>& readings, const char16_t* default_city,
                     const char16_t* default_country) {
  for (uint32_t i = 0; i < tokens.size(); ++i) {
    if (has_digit(tokens[i].c_str())) {
      drop_readings_at(i, kFieldCountry, readings);
      // Only a city of one token goes: with a digit in token 1, reading 5 3 goes while 3 3 stays.
      remove_readings(readings, [&](const GString& r) {
        return count_field(r, kFieldCity) == 1 && find_field(r, kFieldCity) == static_cast<int32_t>(i);
      });
    } else {
      drop_readings_at(i, kFieldHouseNumber, readings);
    }
  }
  // Comes last because it builds records for each reading with a postal code, and the loop has
  // thinned the list by then.
  check_postal_readings(tokens, readings, default_city, default_country);
}

}  // namespace zcore
