#pragma once
// Lookups between country names and codes over the name table of
// CountryCodes.h, searched in table order; names compare without regard to
// (ASCII) case. Every code answered points into the static tables.
#include <cstdint>

#include "common/containers/GVector.h"

namespace zcore {

// The code a name or code stands for: the first row whose name or code
// equals the text, else the first row whose name begins with it; null for
// null or empty text and when no row matches. "GEORGIA" gives "GEO" (the
// country's row comes before the state's), "AL" gives "AL" (Alabama).
const char16_t* country_code_from_name(const char16_t* text);

// The name of the first row whose code equals the code exactly (case
// matters); the code itself when no row has it; null for null or empty.
const char16_t* country_name_from_code(const char16_t* code);

// Empties out and fills it with the code of every row whose name or code
// equals the text; when exact is false and nothing equals it, with the code
// of every row whose name begins with the text. A code is kept once, at its
// first place. Null or empty text leaves out empty. Answers 0, or
// kGrowthFailed when out cannot grow (it then holds the codes found so far).
uint32_t find_countries(const char16_t* text, GVector<const char16_t*>& out, bool exact);

}  // namespace zcore
