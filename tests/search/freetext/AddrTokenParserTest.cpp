/*
 * Pins how typed address text becomes readings, strings that hold one field code per token.
 * split_query cuts the text, drop_street_words takes out words such as Street, and the parser
 * answers with patterns of its table that are as long as the tokens left. The tests fix the
 * table's content and order first, then the splitting and the street words, and last the whole
 * parse. The codes seen here are 2 country, 3 city, 4 postal code, 5 street and 6 house number.
 */
#include "search/freetext/AddrTokenParser.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <set>
#include <string>

#include "fixtures/SearchTextCases.h"
#include "search/SearchTestSupport.h"
#include "search/freetext/FieldCodes.h"
#include "search/freetext/SplitQuery.h"
#include "search/freetext/StreetWords.h"

using namespace zcore;
using zgeo_test::digits;
using zgeo_test::u8;
using zgeo_test::u8_strings;

namespace {

using Strings = std::vector<std::string>;

TEST(AddrTokenParser, TableHolds431PatternsByLength) {
  AddrTokenParser parser;
  const Strings table = digits(parser.patterns());
  ASSERT_EQ(table.size(), AddrTokenParser::kPatternCount);
  uint32_t by_length[8] = {};
  // Slot 0 gathers lengths of 8 and more as well as 0, so an overlong pattern fails the next check
  // instead of writing past the array.
  for (const std::string& p : table) ++by_length[p.size() < 8 ? p.size() : 0];
  EXPECT_EQ(by_length[0], 0u);
  // The counts add up to 431. The 24 patterns of 7 tokens are the 4! orders of country, city,
  // street and house number at their full spans, 2+2+2+1.
  const uint32_t expected[] = {4, 13, 38, 100, 150, 102, 24};
  for (uint32_t n = 1; n <= 7; ++n) EXPECT_EQ(by_length[n], expected[n - 1]) << n << " tokens";
  // The order matters as well as the content, because readings come out in table order.
  EXPECT_EQ(Strings(table.begin(), table.begin() + 15),
            (Strings{"5", "55", "3", "33", "4", "2", "22", "53", "533", "553", "5533", "35", "355", "335", "3355"}));
  EXPECT_EQ(std::set<std::string>(table.begin(), table.end()).size(), table.size()) << "duplicates";
}

// Each pattern puts every field on one run of tokens within its span limit,
// and its fields are one of the 15 sets.
TEST(AddrTokenParser, PatternsKeepFieldsTogetherWithinTheirLimits) {
  // The codes within a set stand in ascending order, to match the sorted string built below.
  const std::set<std::string> sets = {"5",   "3",   "4",   "2",   "35",   "45",   "56",   "23",
                                      "24",  "356", "456", "235", "245", "2356", "2456"};
  AddrTokenParser parser;
  for (const std::string& p : digits(parser.patterns())) {
    std::string fields;
    for (size_t i = 0; i < p.size();) {
      size_t j = i;
      while (j < p.size() && p[j] == p[i]) ++j;
      // Looked up before the code is added: 5533 passes with the runs 55 and 33, while 535 would
      // fail at its second 5.
      EXPECT_EQ(fields.find(p[i]), std::string::npos) << p << ": a field in two places";
      EXPECT_LE(j - i, field_span_limit(static_cast<uint32_t>(p[i] - '0'))) << p;
      fields += p[i];
      i = j;
    }
    std::sort(fields.begin(), fields.end());
    EXPECT_TRUE(sets.count(fields)) << p;
  }
}

TEST(AddrTokenParser, PermutationsTakeEachFieldFirstInSetOrder) {
  AddrTokenParser parser;
  const uint32_t fields[] = {kFieldStreet, kFieldHouseNumber, kFieldCity};
  // The new patterns go behind the existing ones, so this count marks where they start.
  const uint32_t before = parser.patterns().size();
  ASSERT_EQ(parser.add_permutations(fields, 3), 0u);
  Strings added = digits(parser.patterns());
  added.erase(added.begin(), added.begin() + before);
  // Orders 563, 536, 653, 635, 356, 365, each with its spans (street and
  // city 1 then 2 tokens).
  EXPECT_EQ(Strings(added.begin(), added.begin() + 4), (Strings{"563", "5633", "5563", "55633"}));
  // Six orders of three fields, each with 2 street spans times 2 city spans times 1 for the house
  // number.
  EXPECT_EQ(added.size(), 6u * 4u);
  // Each order fills four places, so indexes 4, 8 and 20 open the second, third and sixth order.
  EXPECT_EQ(added[4], "536");
  EXPECT_EQ(added[8], "653");
  EXPECT_EQ(added[20], "365");
}

TEST(AddrTokenParser, FieldSpanLimits) {
  // The index is the field code; 0, 1 and 7 are no fields and get 0. The limits bound a reading at
  // 7 tokens.
  const uint32_t limits[] = {0, 0, 2, 2, 1, 2, 1, 0};
  for (uint32_t code = 0; code < 8; ++code) EXPECT_EQ(field_span_limit(code), limits[code]) << code;
  EXPECT_EQ(field_span_limit(0xFFFFFFFFu), 0u);
}

TEST(SplitQuery, CutsAtTheFiveSeparatorsWithoutEmptyTokens) {
  const struct {
    const char16_t* text;
    Strings tokens;
  } rows[] = {
      {u"a,,b", {"a", "b"}},
      {u"a b ", {"a", "b"}},
      {u" \t\n.,", {}},
      {u"St.-Johann;Tirol", {"St", "-Johann;Tirol"}},
      {u"Rue de l'\u00C9glise\t12\n75001", {"Rue", "de", "l'\u00C9glise", "12", "75001"}},
      {u"", {}},
  };
  // Blank, tab, line feed, full stop and comma cut; hyphen, semicolon and apostrophe stay inside a
  // token.
  for (const auto& row : rows) {
    GVector<GString> tokens;
    ASSERT_EQ(split_query(row.text, tokens), 0u);
    EXPECT_EQ(u8_strings(tokens), row.tokens) << u8(row.text);
  }
  GVector<GString> tokens;
  // A null text counts as an empty one: success and no tokens.
  EXPECT_EQ(split_query(nullptr, tokens), 0u);
  EXPECT_TRUE(tokens.empty());
}

TEST(StreetWords, WholeTokensAsciiFoldedNeverNumbers) {
  // The first and last entries tie kStreetWordCount to the real ends of the table.
  EXPECT_EQ(street_words[0], std::u16string(u"Am"));
  EXPECT_EQ(street_words[kStreetWordCount - 1], std::u16string(u"AVINGUDA"));
  for (const char16_t* word : street_words) EXPECT_TRUE(is_street_word(word)) << u8(word);
  const struct {
    const char16_t* token;
    bool street_word;
  } rows[] = {
      {u"street", true},     {u"STREET", true},       {u"rD", true},
      {u"Stra\u00DFe", true}, {u"STRA\u00DFE", true},  // ASCII letters fold, ß stays
      {u"Strasse", true},    {u"Traves\u00EDa", true}, {u"TRAVES\u00CDA", false},  // í only as typed
      {u"Travesia", false},  {u"Streetwise", false},   {u"Parkweg", false},  // only begins with one
      {u"Am1", false},       // whole tokens only
      {u"1Am", false},       {u"", false},             {u"Hyde", false},
  };
  for (const auto& row : rows) EXPECT_EQ(is_street_word(row.token), row.street_word) << u8(row.token);
  EXPECT_FALSE(is_street_word(nullptr));

  GVector<GString> tokens;
  split_query(u"Hyde Park London", tokens);
  // The result is the number of tokens dropped, not the number left.
  EXPECT_EQ(drop_street_words(tokens), 1u);
  EXPECT_EQ(u8_strings(tokens), (Strings{"Hyde", "London"}));  // dropped wherever it stands
}

TEST(AddrTokenParser, ParsesTheTableOfQuestions) {
  AddrTokenParser parser;
  for (const zgeo_fixtures::QueryCase& c : zgeo_fixtures::kQueryCases) {
    GVector<GString> tokens, readings;
    ASSERT_EQ(parser.parse(c.text, tokens, readings), 0u);
    EXPECT_EQ(tokens.size(), c.tokens) << u8(c.text);
    EXPECT_EQ(readings.size(), c.readings) << u8(c.text);
    // A reading is indexed in step with the tokens, so its length must match the list after street
    // words have gone, not the typed words.
    for (const GString& r : readings) EXPECT_EQ(r.length(), tokens.size()) << u8(c.text);
  }
}

TEST(AddrTokenParser, ADroppedStreetWordKeepsOnlyStreetReadings) {
  AddrTokenParser parser;
  GVector<GString> tokens, readings;
  parser.parse(u"Baker Street London", tokens, readings);
  EXPECT_EQ(u8_strings(tokens), (Strings{"Baker", "London"}));
  // Of the 13 two-token patterns, the six without a 5 (33, 22, 23, 32, 24 and 42) are gone.
  EXPECT_EQ(digits(readings), (Strings{"55", "53", "35", "54", "45", "56", "65"}));
}

TEST(AddrTokenParser, TooManyTokensGiveNoReading) {
  AddrTokenParser parser;
  GVector<GString> tokens, readings;
  // A leftover reading shows that parse empties the list even when no pattern fits.
  readings.push_back(GString(u"old"));
  parser.parse(u"a b c d e f g h", tokens, readings);
  EXPECT_EQ(tokens.size(), 8u);
  EXPECT_TRUE(readings.empty());

  std::u16string huge;
  // Each round adds one token, closed by a blank or a comma in turn, which makes 50000.
  for (int i = 0; i < 50000; ++i) huge += i % 2 ? u"x," : u"12 ";
  parser.parse(huge.c_str(), tokens, readings);
  EXPECT_EQ(tokens.size(), 50000u);
  EXPECT_TRUE(readings.empty());

  // Seven tokens are the longest text with readings, and the same parser still works after the
  // oversized ones.
  parser.parse(u"a b c d e f g", tokens, readings);
  EXPECT_EQ(readings.size(), 24u);
}

}  // namespace
