#pragma once
// Wide-text helpers of the searches, on NUL-terminated UTF-16 texts. Blanks
// and cases are ASCII only; nothing depends on the locale.
#include <cstdint>

#include "common/containers/GVector.h"
#include "common/text/GString.h"

namespace zcore {

// Copies source with its terminator into destination; answers destination.
char16_t* wstrcpy(char16_t* destination, const char16_t* source);

// The first occurrence of c in text; for c = 0 the terminator; null when
// absent.
const char16_t* wstrchr(const char16_t* text, char16_t c);
inline char16_t* wstrchr(char16_t* text, char16_t c) {
  return const_cast<char16_t*>(wstrchr(static_cast<const char16_t*>(text), c));
}

// The first character of text that is in set; null when none is, and for
// an empty set.
const char16_t* wstrpbrk(const char16_t* text, const char16_t* set);
inline char16_t* wstrpbrk(char16_t* text, const char16_t* set) {
  return const_cast<char16_t*>(wstrpbrk(static_cast<const char16_t*>(text), set));
}

// out becomes a copy of text without blanks, tabs and hyphens (an own empty
// value when nothing remains or text is null).
void squeeze_blanks(const char16_t* text, GString& out);

// out becomes a copy of text without leading and trailing blanks and tabs
// (an own empty value when nothing else remains or text is null).
void trim_blanks(const char16_t* text, GString& out);

// Appends to out the pieces of text between characters of set, empty pieces
// dropped; a null text has no pieces, a null set cuts nothing. Answers 0,
// or kGrowthFailed when out cannot grow.
uint32_t split_text(const GString& text, const char16_t* set, GVector<GString>& out);
uint32_t split_text(const char16_t* text, const char16_t* set, GVector<GString>& out);

}  // namespace zcore
