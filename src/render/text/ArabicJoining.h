#pragma once
// The joining analysis of Arabic words: each character's joining class, the
// letter form it takes from its neighbours, and the character categories
// that group marks with their base letter. The letter forms decide which of
// the font's form substitutions (isol, fina, init, medi) a character gets.
#include <cstdint>

namespace zcore {

enum JoiningClass : uint8_t {
  kJoinsRight = 0,       // joins to the preceding character only
  kJoinsLeft = 1,        // joins to the following character only
  kJoinsDual = 2,        // joins on both sides
  kJoinCausing = 3,      // U+200D ZERO WIDTH JOINER, U+0640 tatweel
  kJoinsNone = 4,
  kJoinTransparent = 5,  // marks: skipped when looking for neighbours
};

// U+0620-U+06FF and U+0750-U+077F from the joining tables, U+200D class 3,
// every other character class 4.
JoiningClass joining_class(char16_t c);

// Letter forms, written as the forms a character must not take: 1 isolated,
// 2 final, 4 initial, 8 medial.
enum LetterForm : uint32_t {
  kFormIsolated = 14,
  kFormFinal = 13,
  kFormInitial = 11,
  kFormMedial = 7,
};

// The form of every character of text[0 .. length-1] into forms.
void joining_forms(const char16_t* text, uint32_t length, uint32_t* forms);

enum CharCategory : uint8_t {
  kCategoryOther = 0,
  kCategoryUnassigned,
  kCategoryPrivateUse,
  kCategoryMark,  // non-spacing, spacing or enclosing
};

// U+0600-U+06FF from their Unicode general categories; U+E000-U+F8FF
// private use; everything else kCategoryOther.
CharCategory char_category(char16_t c);

// The shaping cluster of every character: the index of the last character
// so far that is not a mark (0 at the start), so marks share their base's.
void shaping_clusters(const char16_t* text, uint32_t length, uint32_t* clusters);

}  // namespace zcore
