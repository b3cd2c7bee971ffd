#pragma once
// UK postcodes by shape: whether a text is one (or the start of one), and
// its sector, the unit under which the city index files UK postcodes.
// Blanks, tabs and hyphens are removed before the shape is built.
#include <cstdint>

#include "common/text/GString.h"

namespace zcore {

// Whether the squeezed text fits a UK full shape: equal to one in exact
// mode, the beginning of one otherwise. A null text is none.
bool is_uk_postcode(const char16_t* text, bool exact);

// The length of the longest UK sector shape that the squeezed text's shape
// begins with; 0 when none does.
uint32_t uk_sector_length(const char16_t* text);

// The squeezed text cut to its sector length (an own empty value for 0).
GString uk_postcode_sector(const char16_t* text);

}  // namespace zcore
