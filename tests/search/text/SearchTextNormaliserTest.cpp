/*
 * Drives SearchTextNormaliser through its two ways of cleaning a text: split_words cuts it into
 * upper-case words kept in the object, and fold answers one cleaned string. Both take a language
 * code that selects the character map, and the object keeps that map until another code comes.
 * Each works in a buffer of fixed size, so long texts are cut after mapping, and the later cases
 * work out exactly where.
 */
#include "search/text/SearchTextNormaliser.h"

#include <gtest/gtest.h>

#include <string>

#include "common/text/WideString.h"
#include "fixtures/SearchTextCases.h"
#include "search/SearchTestSupport.h"

using namespace zcore;
using zgeo_test::joined;
using zgeo_test::u8;

namespace {

TEST(SearchTextNormaliser, SplitsTheTableOfTexts) {
  // One object runs through all rows, so words or a map left over from one row would show up in
  // the next.
  SearchTextNormaliser n;
  for (const zgeo_fixtures::SplitCase& c : zgeo_fixtures::kSplitCases) {
    n.split_words(c.text, c.minimum, c.maximum, c.language);
    EXPECT_EQ(u8(joined(n.words())), u8(c.words))
        << u8(c.text) << " (" << c.minimum << ", " << c.maximum << ", " << c.language << ")";
  }
}

TEST(SearchTextNormaliser, FoldsTheTableOfTexts) {
  SearchTextNormaliser n;
  for (const zgeo_fixtures::FoldCase& c : zgeo_fixtures::kFoldCases)
    EXPECT_EQ(u8(n.fold(c.text, c.language, c.drop)), u8(c.folded)) << u8(c.text) << " drop " << c.drop;
}

TEST(SearchTextNormaliser, SeparatorsAreTheTwentyOneInOrder) {
  EXPECT_EQ(u8(search_separators), u8(u" \t,:\"'()*-@|#<>/\\[].\u00B7"));
  // The constant has to match the string's length without its terminator.
  EXPECT_EQ(wide_length(search_separators), kSearchSeparatorCount);
  // The zero unit is tested because a plain scan of the separator string could also hit its
  // terminator.
  for (char16_t c : {u'_', u'!', u'?', u';', u'&', u'+', u'\0'}) EXPECT_FALSE(is_search_separator(c)) << int(c);
  // Each separator cuts words.
  SearchTextNormaliser n;
  for (const char16_t* s = search_separators; *s; ++s) {
    const char16_t text[] = {u'a', *s, u'b', 0};
    n.split_words(text, 1, 256, 172);
    EXPECT_EQ(u8(joined(n.words())), "A|B") << int(*s);
  }
}

TEST(SearchTextNormaliser, UpperCasesOnlyAscii) {
  // Latin-1 small letters, Cyrillic and Greek stay in their case with the
  // identity map; only a-z change.
  SearchTextNormaliser n;
  // Code 25 selects the identity map, so é stays; the general map would turn it into e.
  EXPECT_EQ(u8(n.fold(u"azAZ09~\u00E9\u00FF\u0436\u03B1", 25, false)), u8(u"AZAZ09~\u00E9\u00FF\u0436\u03B1"));
}

TEST(SearchTextNormaliser, KeepsTheMapWhileTheCodeStays) {
  SearchTextNormaliser n;
  // There is no map before the first use; it comes with the first language code.
  EXPECT_EQ(n.map(), nullptr);
  n.use_map(172);
  const CharMap* first = n.map();
  ASSERT_NE(first, nullptr);
  EXPECT_EQ(n.map_code(), 172u);
  n.split_words(u"x", 1, 256, 172);
  // A split with the same code keeps the very same map object, so repeated calls do not set it up
  // again.
  EXPECT_EQ(n.map(), first);
  n.use_map(42);
  EXPECT_EQ(n.map_code(), 42u);
  // Code 42 puts a map of its own in front of the general one, which is how ü can become UE
  // instead of U.
  EXPECT_NE(n.map()->first_map(), nullptr);
  EXPECT_FALSE(n.map()->identity());
  n.use_map(25);
  EXPECT_TRUE(n.map()->identity());
  EXPECT_EQ(n.map()->first_map(), nullptr);
}

TEST(SearchTextNormaliser, ReplacesAndClearsItsWords) {
  SearchTextNormaliser n;
  n.split_words(u"eins zwei drei", 1, 256, 172);
  EXPECT_EQ(n.words().size(), 3u);
  n.split_words(u"vier", 1, 256, 172);
  EXPECT_EQ(u8(joined(n.words())), "VIER");
  n.clear_words();
  EXPECT_TRUE(n.words().empty());
  // A null text is accepted and gives no words.
  n.split_words(nullptr, 1, 256, 172);
  EXPECT_TRUE(n.words().empty());
}

// 200 щ map to 600 letters: the split keeps the first 127, the fold the
// first 131, and nothing is written past either buffer (ASan watches the
// object's own buffer and the stack).
TEST(SearchTextNormaliser, CutsMappedTextsAtTheBufferEnd) {
  const std::u16string shch(200, u'щ');
  SearchTextNormaliser n;
  // A maximum of 500 lies above the cut, so the buffer alone limits the word to 127 units: 42
  // times SCH and one S.
  n.split_words(shch.c_str(), 1, 500, 172);
  ASSERT_EQ(n.words().size(), 1u);
  const std::u16string word = n.words()[0];
  EXPECT_EQ(word.size(), SearchTextNormaliser::kSplitUnits - 1);
  EXPECT_EQ(u8(word.substr(0, 6)), "SCHSCH");
  EXPECT_EQ(word.back(), u'S');  // 127 = 42 * 3 + 1

  const std::u16string folded = n.fold(shch.c_str(), 172, true);
  EXPECT_EQ(folded.size(), SearchTextNormaliser::kFoldUnits - 1);
  // Units 0 to 128 are 43 whole SCH, so the last two start the next one.
  EXPECT_EQ(u8(folded.substr(129)), "SC");  // 131 = 43 * 3 + 2

  // With the maximum below the cut length the whole-text word comes first.
  n.split_words(shch.c_str(), 1, 100, 172);
  ASSERT_EQ(n.words().size(), 2u);
  // Both the whole-text word and the word from the split are shortened to the maximum of 100.
  EXPECT_EQ(wide_length(n.words()[0]), 100u);
  EXPECT_EQ(wide_length(n.words()[1]), 100u);
}

TEST(SearchTextNormaliser, CutsAHundredThousandUnits) {
  std::u16string text;
  // Six ä and a blank, over and over. Each ä becomes one A under code 172, so the cut falls at 127
  // = 18 * 7 + 1.
  for (uint32_t i = 0; text.size() < 100000; ++i) text += i % 7 == 6 ? u' ' : u'ä';
  SearchTextNormaliser n;
  n.split_words(text.c_str(), 1, 256, 172);
  uint32_t letters = 0;
  for (char16_t* w : n.words()) letters += wide_length(w);
  EXPECT_EQ(n.words().size(), 19u);  // 127 units: 18 words of 6 and one of 1, 18 blanks
  // 18 * 6 + 1 letters.
  EXPECT_EQ(letters, 109u);
  // Code 42 turns each ä into two letters, yet the result ends at the same 131 units.
  EXPECT_EQ(wide_length(n.fold(text.c_str(), 42, false)), SearchTextNormaliser::kFoldUnits - 1);
}

}  // namespace
