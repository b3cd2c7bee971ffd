#pragma once
// The name filter of the place search over normalised words.
#include "common/containers/GVector.h"

namespace zcore {

// True when every filter word is a prefix of at least one name word, and
// when there are no filter words; false when a filter word begins no name
// word (so a name without words matches no filter).
bool words_match(const GVector<char16_t*>& filter, const GVector<char16_t*>& name);

}  // namespace zcore
