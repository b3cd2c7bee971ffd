// Street-type keywords and the short forms of street types.
#include <gtest/gtest.h>

#include <string>

#include "search/tiles/StreetAbbreviations.h"

namespace {

using zcore::abbreviate_street;

TEST(StreetAbbreviations, KeywordsAreExactUpperCaseWords) {
  for (const char16_t* w : {u"AVENUE", u"AVE", u"BOULEVARD", u"BLVD", u"DRIVE", u"LANE", u"PLACE", u"ROAD", u"STREET",
                            u"RUE", u"VIA", u"STRASSE", u"RUA", u"CALLE", u"CARRER", u"AVINGUDA", u"DU"})
    EXPECT_TRUE(zcore::is_street_keyword(w));
  for (const char16_t* w : {u"Avenue", u"AVENUES", u"ST", u"DR", u"", u"D"}) EXPECT_FALSE(zcore::is_street_keyword(w));
}

// Each word with a leading blank at a name's end and with a trailing blank
// at its start. The compass words show the order of the pairs: " North"
// runs before " Northeast" and " Northwest", " South" before " Southwest".
TEST(StreetAbbreviations, EachPairInBothBlankPositions) {
  struct Case {
    const char16_t* word;
    const char16_t* at_end;    // "Elm " + word
    const char16_t* at_start;  // word + " Elm"
  };
  const Case cases[] = {
      {u"Avenue", u"Elm Ave", u"Ave Elm"},          {u"Boulevard", u"Elm Blvd", u"Blvd Elm"},
      {u"Circle", u"Elm Cir", u"Cir Elm"},          {u"Court", u"Elm Ct", u"Ct Elm"},
      {u"Drive", u"Elm Dr", u"Dr Elm"},             {u"Expressway", u"Elm Expy", u"Expy Elm"},
      {u"Freeway", u"Elm Fwy", u"Fwy Elm"},         {u"Highway", u"Elm Hwy", u"Hwy Elm"},
      {u"Lane", u"Elm Ln", u"Ln Elm"},              {u"Parkway", u"Elm Pkwy", u"Pkwy Elm"},
      {u"Place", u"Elm Pl", u"Pl Elm"},             {u"Road", u"Elm Rd", u"Rd Elm"},
      {u"Street", u"Elm St", u"St Elm"},            {u"North", u"Elm N", u"N Elm"},
      {u"Northeast", u"Elm Neast", u"NE Elm"},      {u"East", u"Elm E", u"E Elm"},
      {u"Southeast", u"Elm SE", u"SE Elm"},         {u"South", u"Elm S", u"S Elm"},
      {u"Southwest", u"Elm Swest", u"SW Elm"},      {u"West", u"Elm W", u"W Elm"},
      {u"Northwest", u"Elm Nwest", u"NW Elm"},
  };
  static_assert(std::size(cases) * 2 == zcore::kStreetAbbreviationCount);
  for (const Case& c : cases) {
    std::u16string end = std::u16string(u"Elm ") + c.word, start = std::u16string(c.word) + u" Elm";
    EXPECT_TRUE(abbreviate_street(end));
    EXPECT_TRUE(abbreviate_street(start));
    EXPECT_EQ(end, c.at_end);
    EXPECT_EQ(start, c.at_start);
  }
}

TEST(StreetAbbreviations, EveryOccurrenceLeftToRightAndNothingElse) {
  struct Case {
    const char16_t* in;
    const char16_t* out;
    bool replaced;
  };
  const Case cases[] = {
      {u"North North Street", u"N N St", true},
      {u"Oak Street Street", u"Oak St St", true},
      {u"Main St", u"Main St", false},
      {u"main street", u"main street", false},  // case as written
      {u"Streets", u"Streets", false},          // no blank beside the word
      {u"", u"", false},
  };
  for (const Case& c : cases) {
    std::u16string text = c.in;
    EXPECT_EQ(abbreviate_street(text), c.replaced);
    EXPECT_EQ(text, c.out);
  }
}

}  // namespace
