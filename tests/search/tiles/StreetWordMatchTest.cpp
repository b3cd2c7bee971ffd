// The comparison of a sorted index word with the words of the street text.
#include <gtest/gtest.h>

#include <vector>

#include "common/text/WideString.h"
#include "search/tiles/StreetWordMatch.h"

namespace {

using zcore::WordMatch;

// The index names are sorted, so the result steers the walk through them. A word greater than the
// name may still match a later one, and when every compared word is smaller, no later name can
// match.
TEST(StreetWordMatch, TableOfWordsAndNames) {
  struct Case {
    const char* what;
    std::vector<const char16_t*> words;
    // Runs parallel to the words, one entry for each. A 1 marks a street-type keyword, which is
    // left out of the comparison even if it equals the name.
    std::vector<uint8_t> skip;
    const char16_t* name;
    // Upper limit of the units compared. MAINZER against MAIN matches with a limit of 4, but with
    // 32 the Z counts and the word is greater.
    uint32_t prefix;
    WordMatch result;
  };
  // The position of a word matters for short ones. AB as the third word matches the name AB, but
  // as the fourth it ends the comparison with kNext. A one-letter word in first place matches any
  // name that starts with it, while in a later place it needs the whole name.
  const Case cases[] = {
      {"equal", {u"MAIN"}, {0}, u"MAIN", 32, WordMatch::kMatch},
      {"word greater: next name", {u"MAIN"}, {0}, u"LAKE", 32, WordMatch::kNext},
      {"word smaller: the walk ends", {u"MAIN"}, {0}, u"OAK", 32, WordMatch::kEndWalk},
      {"keywords only: nothing compared", {u"AVENUE", u"DU"}, {1, 1}, u"ANY", 32, WordMatch::kEndWalk},
      {"a keyword is not compared", {u"STREET", u"MAIN"}, {1, 0}, u"STREET", 32, WordMatch::kEndWalk},
      {"over the prefix length", {u"MAINZER"}, {0}, u"MAIN", 4, WordMatch::kMatch},
      {"over the word's length", {u"MAINZER"}, {0}, u"MAIN", 32, WordMatch::kNext},
      {"a longer name over the word", {u"MAIN"}, {0}, u"MAINZER", 32, WordMatch::kMatch},
      {"first one-letter word over its length", {u"A"}, {0}, u"AB", 32, WordMatch::kMatch},
      {"later one-letter word over the name", {u"X", u"A"}, {0, 0}, u"AB", 32, WordMatch::kNext},
      {"later one-letter word equal", {u"X", u"A"}, {0, 0}, u"A", 32, WordMatch::kMatch},
      {"a short fourth word ends it", {u"ZZ", u"ZZ", u"ZZ", u"AB"}, {0, 0, 0, 0}, u"AB", 32, WordMatch::kNext},
      {"a fourth word of 3 units", {u"ZZ", u"ZZ", u"ZZ", u"ABC"}, {0, 0, 0, 0}, u"ABC", 32, WordMatch::kMatch},
      {"a short third word is compared", {u"ZZ", u"ZZ", u"AB"}, {0, 0, 0}, u"AB", 32, WordMatch::kMatch},
      {"every word smaller", {u"AA", u"AB"}, {0, 0}, u"B", 32, WordMatch::kEndWalk},
      {"codes unsigned", {u"\u00C9"}, {0}, u"Z", 32, WordMatch::kNext},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.what);
    zcore::GVector<char16_t*> words;
    zcore::GVector<uint8_t> skip;
    for (const char16_t* w : c.words) words.push_back(const_cast<char16_t*>(w));
    for (uint8_t s : c.skip) skip.push_back(s);
    EXPECT_EQ(zcore::compare_words_with_name(words, skip, c.name, c.prefix), c.result);
  }
}

}  // namespace
