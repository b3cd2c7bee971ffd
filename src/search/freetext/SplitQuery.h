#pragma once
// The tokens of a free-text question: the non-empty pieces between the
// separators blank, comma, full stop, tab and line feed, in order and as
// typed.
#include <cstdint>

#include "common/containers/GVector.h"
#include "common/text/GString.h"

namespace zcore {

extern const char16_t query_separators[];  // u" ,.\t\n"

// Appends the tokens of text to tokens (a null text has none). Answers 0,
// or kGrowthFailed when the list cannot grow.
uint32_t split_query(const char16_t* text, GVector<GString>& tokens);

}  // namespace zcore
