#pragma once
// Street and article words: tokens that mark a street rather than name it
// ("Straße", "Rue", "Street", "St", ...), dropped from free-text questions
// before readings are made.
#include <cstdint>

#include "common/containers/GVector.h"
#include "common/text/GString.h"

namespace zcore {

constexpr uint32_t kStreetWordCount = 48;
extern const char16_t* const street_words[kStreetWordCount];

// Whether the token is not a number (its leading digits read 0) and equals
// one of street_words over its whole length, ASCII letters compared without
// regard to case ("Straße" and "Travesía" match only with those letters as
// typed). A null token is none.
bool is_street_word(const char16_t* token);

// Removes every street word from tokens, wherever it stands; answers how
// many were removed.
uint32_t drop_street_words(GVector<GString>& tokens);

}  // namespace zcore
