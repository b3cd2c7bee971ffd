#pragma once
// Removing implausible readings of a free-text question before the search
// (a word without digits is no house number, a word with digits no
// country), and after a reading failed, the readings that would fail for
// the same reason. Every filter keeps the order of the readings it leaves.
#include <cstdint>

#include "common/containers/GVector.h"
#include "common/text/GString.h"

namespace zcore {

// Whether the text holds a character 0 to 9 (a null text does not).
bool has_digit(const char16_t* text);

// Removes every reading that gives the token position that code.
void drop_readings_at(uint32_t position, uint32_t code, GVector<GString>& readings);

// Mode 1 keeps only the readings that hold the code; mode 0 removes them.
void drop_readings_with(GVector<GString>& readings, uint32_t code, uint32_t mode);

// Whether reading and failed place code k at the same positions: false when
// their lengths differ or are 0, or when at a position where either
// carries k the other carries another code; true when k occurs in either.
bool same_layout(const GString& reading, const GString& failed, uint32_t code);

// Removes every reading whose layout equals the failed reading's for every
// code of the list.
void drop_same_layout(GVector<GString>& readings, const GString& failed, const uint32_t* codes, uint32_t count);

// After a reading failed with status: 1 removes the readings with its
// country layout, 2 with its country and city layouts, 3 with its country
// and postal-code layouts; any other status removes nothing.
void prune_after_failure(GVector<GString>& readings, const GString& failed, uint32_t status);

// Keeps a reading with a postal-code field only when one of its records
// (readings_to_records with the defaults) has a postal code of that
// record's country; a reading whose records cannot be built goes.
void check_postal_readings(const GVector<GString>& tokens, GVector<GString>& readings, const char16_t* default_city,
                           const char16_t* default_country);

// Per token position: a token with a digit is no country and no one-token
// city; a token without digits is no house number. Then the postal-code
// check.
void filter_readings(const GVector<GString>& tokens, GVector<GString>& readings, const char16_t* default_city,
                     const char16_t* default_country);

}  // namespace zcore
