#pragma once
// One reading of a free-text question as address records, one record per
// candidate country.
#include <cstdint>

#include "common/containers/GVector.h"
#include "common/records/AddrRecord.h"
#include "common/text/GString.h"

namespace zcore {

// Empties records, then collects the tokens by the reading's codes:
// country, city, postal code and street texts accumulate their tokens with
// one blank between them; the house-number token must read a number other
// than 0 (its leading digits), else the answer is 5 at once.
//
// Candidate countries: with a country text, every country whose code or
// name equals it (also names beginning with it when nothing equals it and
// the text is longer than two characters); without one, the default
// country, preceded by its neighbours when the reading has a city and no
// street. No candidate answers 1.
//
// An empty city takes the default city (when given) unless the reading
// names a country and neither a city nor a postal code. Then one record a
// candidate, in candidate order: that country code, the collected texts,
// district empty, ids and position 0. Answers 0 (kGrowthFailed when a list
// cannot grow). The default country and city may be null.
uint32_t readings_to_records(const GVector<GString>& tokens, const GString& reading, const char16_t* default_country,
                             const char16_t* default_city, GVector<AddrRecord>& records);

}  // namespace zcore
