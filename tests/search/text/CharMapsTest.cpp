/*
 * Looks up single characters in the general and the German replacement map and compares the
 * spelling found with fixed tables. The general map joins the Cyrillic, Greek and Latin blocks,
 * while the German one holds just the six umlauts. Both are reached through functions that answer
 * a shared map, and a character without an entry yields null from find. The last case fills a map
 * of its own to pin down how fill_char_map ends and treats repeated keys.
 */
#include "search/text/CharMaps.h"

#include <gtest/gtest.h>

#include <string>

#include "search/text/CharTables.h"
#include "support/WideText.h"

using namespace zcore;
using zgeo_test::u8;

namespace {

// find answers a pointer to the stored text pointer, or null if the key is absent. The marker
// keeps an absent key apart from an entry with an empty text.
std::string replacement(const CharReplacementMap& map, char16_t c) {
  const char16_t* const* r = map.find(c);
  return r ? u8(*r) : "<none>";
}

// Changes only a to z: sch becomes SCH, while the apostrophe that stands for a soft sign stays as
// it is.
std::string upper(std::string s) {
  for (char& c : s)
    if (c >= 'a' && c <= 'z') c = static_cast<char>(c - 32);
  return s;
}

TEST(CharMaps, HoldTheirEntryCountsInBucketsOf1024) {
  // Filling replaces a repeated key instead of adding it, so the full sum shows that no character
  // occurs twice in the three blocks.
  EXPECT_EQ(general_char_map().table().size(), kCyrillicEntryCount + kGreekEntryCount + kLatinEntryCount);
  EXPECT_EQ(general_char_map().table().size(), 321u);
  EXPECT_EQ(german_char_map().table().size(), 6u);
  EXPECT_EQ(general_char_map().table().bucket_count(), 1024u);
  // Built once: a second call answers the same map.
  EXPECT_EQ(&general_char_map(), &general_char_map());
}

TEST(CharMaps, GermanMapSpellsTheUmlauts) {
  const struct {
    char16_t key;
    const char* text;
  } rows[] = {{u'ö', "oe"}, {u'Ö', "OE"}, {u'ü', "ue"}, {u'Ü', "UE"}, {u'ä', "ae"}, {u'Ä', "AE"}};
  for (const auto& row : rows) EXPECT_EQ(replacement(german_char_map(), row.key), row.text) << u8(std::u16string(1, row.key));
  // The general map spells ß as ss, so the German one needs no entry for it.
  EXPECT_EQ(replacement(german_char_map(), u'ß'), "<none>");
}

// These do not simply lose an accent. Æ gives a single A, not AE, and ß is the one row with two
// letters.
TEST(CharMaps, LatinExceptionsTakeTheirListedSpelling) {
  const struct {
    char16_t key;
    const char* text;
  } rows[] = {
      {u'¡', "!"}, {u'¿', "?"}, {u'Æ', "A"}, {u'æ', "a"}, {u'Ð', "D"}, {u'ð', "d"}, {u'×', "x"},
      {u'Ø', "O"}, {u'ø', "o"}, {u'Þ', "T"}, {u'þ', "t"}, {u'ß', "ss"}, {u'Đ', "D"}, {u'đ', "d"},
      {u'Ħ', "H"}, {u'ħ', "h"}, {u'ı', "i"}, {u'ĸ', "k"}, {u'Ŀ', "L"}, {u'ŀ', "l"}, {u'Ł', "L"},
      {u'ł', "l"}, {u'Ŧ', "T"}, {u'ŧ', "t"}, {u'ſ', "s"}, {u'ƒ', "f"}, {u'Ŋ', "N"}, {u'ŋ', "n"},
  };
  // Fails the build when a row is added or lost without the count being changed too.
  static_assert(sizeof rows / sizeof rows[0] == 28);
  for (const auto& row : rows) EXPECT_EQ(replacement(general_char_map(), row.key), row.text) << u8(std::u16string(1, row.key));
}

TEST(CharMaps, LatinLettersGiveTheirBaseLetterInTheirCase) {
  const struct {
    char16_t key;
    const char* text;
  } rows[] = {
      {u'À', "A"}, {u'é', "e"}, {u'Ç', "C"}, {u'ÿ', "y"}, {u'Ā', "A"}, {u'İ', "I"},
      {u'ň', "n"}, {u'Ž', "Z"}, {u'ž', "z"}, {u'Ț', "T"}, {u'ț', "t"}, {u'Ÿ', "Y"},
  };
  // latin_keys ends at a zero unit, and latin_replacements runs parallel to it: the text at index
  // i belongs to the key at index i.
  for (const auto& row : rows) EXPECT_EQ(replacement(general_char_map(), row.key), row.text) << u8(std::u16string(1, row.key));
  // Every Latin replacement is ASCII.
  for (uint32_t i = 0; latin_keys[i]; ++i)
    for (const char16_t* r = latin_replacements[i]; *r; ++r) EXPECT_LT(*r, 128) << i;
}

TEST(CharMaps, CharactersWithoutEntryAreAbsent) {
  // Left out of the Latin block, the division sign, the ligatures, Ё, Ώ,
  // and everything ASCII.
  for (char16_t c : {u'÷', u'Ĳ', u'ĳ', u'ŉ', u'Œ', u'œ', u'Ё', u'Ώ', u'\u00BF' /* listed */, u'a', u'Z', u'\u0100'}) {
    // Two characters in the list do have entries, ¿ and Ā, and serve as a counter-check: a find
    // that always answered null would fail on them.
    const bool listed = c == u'\u00BF' || c == u'\u0100';
    EXPECT_EQ(general_char_map().find(c) != nullptr, listed) << u8(std::u16string(1, c));
  }
  // Starts at 1, since the zero unit ends a key string and cannot be a key.
  for (char16_t c = 1; c < 128; ++c) EXPECT_EQ(general_char_map().find(c), nullptr) << static_cast<int>(c);
}

TEST(CharMaps, CyrillicAndGreekCapitalsSpellTheirSmallLetterInUpperCase) {
  // The two strings are paired by index, so a letter added to one needs its partner at the same
  // place in the other. Ё is left out because only the small ё has an entry.
  const std::u16string cyrillic_small = u"абвгдезийклмнопрстуфхэьъыюцяжшщч";
  const std::u16string cyrillic_capital = u"АБВГДЕЗИЙКЛМНОПРСТУФХЭЬЪЫЮЦЯЖШЩЧ";
  ASSERT_EQ(cyrillic_small.size(), cyrillic_capital.size());
  for (size_t i = 0; i < cyrillic_small.size(); ++i)
    EXPECT_EQ(replacement(general_char_map(), cyrillic_capital[i]),
              upper(replacement(general_char_map(), cyrillic_small[i])))
        << i;
  EXPECT_EQ(replacement(general_char_map(), u'щ'), "sch");
  EXPECT_EQ(replacement(general_char_map(), u'Ь'), "'");
  EXPECT_EQ(replacement(general_char_map(), u'ё'), "yo");

  // ή and ύ are missing here because their capitals are spelled with another letter, and ώ because
  // Ώ has no entry.
  const std::u16string greek_small = u"αβγδεζηθικλμνξοπρστυφχψωϊάίόέ";
  const std::u16string greek_capital = u"ΑΒΓΔΕΖΗΘΙΚΛΜΝΞΟΠΡΣΤΥΦΧΨΩΪΆΊΌΈ";
  ASSERT_EQ(greek_small.size(), greek_capital.size());
  for (size_t i = 0; i < greek_small.size(); ++i)
    EXPECT_EQ(replacement(general_char_map(), greek_capital[i]), upper(replacement(general_char_map(), greek_small[i])))
        << i;
  // The quirks: Ή gives A (not I), Ύ gives I (not U); ς and ΐ have their own entries.
  EXPECT_EQ(replacement(general_char_map(), u'Ή'), "A");
  EXPECT_EQ(replacement(general_char_map(), u'ή'), "i");
  EXPECT_EQ(replacement(general_char_map(), u'Ύ'), "I");
  EXPECT_EQ(replacement(general_char_map(), u'ύ'), "u");
  EXPECT_EQ(replacement(general_char_map(), u'ς'), "s");
  EXPECT_EQ(replacement(general_char_map(), u'ΐ'), "i");
  EXPECT_EQ(replacement(general_char_map(), u'ψ'), "ps");
}

TEST(CharMaps, FillStopsAtTheKeysEndOrANullReplacementAndReplacesKeys) {
  // Keys and texts are paired by index until either side ends, so a text array without a closing
  // null must be at least as long as the key string. The first call sets a to x and b to y and
  // leaves out c; the second uses only z, which takes the place of x, so the size stays 2.
  CharReplacementMap map(kCharMapBuckets);
  const char16_t* const two[] = {u"x", u"y", nullptr};
  fill_char_map(map, u"abc", two);  // stops at the null replacement
  EXPECT_EQ(map.table().size(), 2u);
  const char16_t* const again[] = {u"z", u"w", u"v"};
  fill_char_map(map, u"a", again);  // stops at the key string's end
  EXPECT_EQ(map.table().size(), 2u);
  EXPECT_EQ(replacement(map, u'a'), "z");
  EXPECT_EQ(replacement(map, u'b'), "y");
}

}  // namespace
