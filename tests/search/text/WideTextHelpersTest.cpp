/*
 * Checks the small helpers for zero-terminated wide text: copying, searching, removing blanks and
 * splitting. The searches answer pointers into the text or null, the blank helpers overwrite the
 * string they are given, and split_text adds its pieces to a list. The edge cases are empty, null
 * and separator-only input.
 */
#include "search/text/WideTextHelpers.h"

#include <gtest/gtest.h>

#include "search/SearchTestSupport.h"

using namespace zcore;
using zgeo_test::u8;

namespace {

TEST(WideTextHelpers, CopyAndFind) {
  // Filled with x so that a write past the terminator shows: abc and its zero take the places 0 to
  // 3.
  char16_t buffer[8] = {u'x', u'x', u'x', u'x', u'x', u'x', u'x', u'x'};
  EXPECT_EQ(wstrcpy(buffer, u"abc"), buffer);
  EXPECT_EQ(u8(buffer), "abc");
  EXPECT_EQ(buffer[4], u'x');  // the terminator and nothing after it
  EXPECT_EQ(u8(wstrcpy(buffer, u"")), "");

  const char16_t* text = u"a-b-c";
  EXPECT_EQ(wstrchr(text, u'-'), text + 1);
  EXPECT_EQ(wstrchr(text, u'c'), text + 4);
  EXPECT_EQ(wstrchr(text, u'z'), nullptr);
  EXPECT_EQ(wstrchr(text, u'\0'), text + 5);  // the terminator
  EXPECT_EQ(wstrchr(u"", u'\0'), wstrchr(u"", u'\0'));
  EXPECT_NE(wstrchr(u"", u'\0'), nullptr);

  // The earliest place in the text wins, not the order of the set: b at 2 comes before c at 4.
  EXPECT_EQ(wstrpbrk(text, u"cb"), text + 2);
  EXPECT_EQ(wstrpbrk(text, u"xyz"), nullptr);
  EXPECT_EQ(wstrpbrk(text, u""), nullptr);  // an empty set finds nothing
  EXPECT_EQ(wstrpbrk(u"", u"a"), nullptr);
}

// Squeezing removes blanks, tabs and hyphens everywhere, trimming only blanks and tabs at the
// ends. A text of blanks and a hyphen is therefore squeezed to nothing but trimmed to the hyphen.
TEST(WideTextHelpers, SqueezeAndTrim) {
  const struct {
    const char16_t* text;
    const char* squeezed;
    const char* trimmed;
  } rows[] = {
      {u"SW1A 1AA", "SW1A1AA", "SW1A 1AA"},
      {u" \t a - b\t ", "ab", "a - b"},
      {u"00-950", "00950", "00-950"},
      {u" \t -", "", "-"},
      {u" \t ", "", ""},
      {u"", "", ""},
  };
  for (const auto& row : rows) {
    // The old value must be gone even when the result is empty.
    GString squeezed(u"old"), trimmed(u"old");
    squeeze_blanks(row.text, squeezed);
    trim_blanks(row.text, trimmed);
    EXPECT_EQ(u8(squeezed.c_str()), row.squeezed) << u8(row.text);
    EXPECT_EQ(u8(trimmed.c_str()), row.trimmed) << u8(row.text);
    // Empty results are own empty values, not missing ones.
    EXPECT_TRUE(squeezed.data() != nullptr && trimmed.data() != nullptr);
  }
  GString out(u"old");
  squeeze_blanks(nullptr, out);
  EXPECT_TRUE(out.data() && out.length() == 0);
}

TEST(WideTextHelpers, SplitTextDropsEmptyPiecesAndAppends) {
  GVector<GString> pieces;
  pieces.push_back(GString(u"kept"));
  // The first, the doubled and the last semicolon would give empty pieces; just a and bc are added
  // behind kept.
  EXPECT_EQ(split_text(GString(u";a;;bc;"), u";,", pieces), 0u);
  EXPECT_EQ(zgeo_test::u8_strings(pieces), (std::vector<std::string>{"kept", "a", "bc"}));
  EXPECT_EQ(split_text(GString(u"a,b"), u"", pieces), 0u);  // no separator: one piece
  EXPECT_EQ(pieces.size(), 4u);
  EXPECT_EQ(split_text(GString(), u",", pieces), 0u);  // no value: nothing
  EXPECT_EQ(split_text(GString(u",,,"), u",", pieces), 0u);
  EXPECT_EQ(pieces.size(), 4u);
}

}  // namespace
