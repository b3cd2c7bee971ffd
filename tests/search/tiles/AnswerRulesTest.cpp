// Keeping and ordering the answers of the tile street search.
#include <gtest/gtest.h>

#include <vector>

#include "search/tiles/AnswerRules.h"

namespace {

using zcore::AddrResult;
using zcore::AnswerVerdict;

// A hand-made answer: segment, city and district ids as one number each,
// the postal code, street and number. The texts point at literals and are
// never freed.
AddrResult answer(uint32_t segment, uint32_t city, uint32_t district, const char16_t* postal, const char16_t* street,
                  int32_t number) {
  // Starting from the empty answer gives the fields not set below a defined value, so the cases
  // differ only in what they name.
  AddrResult a = zcore::empty_addr_result();
  // Segment and area ids are pairs. The second half is fixed for each kind, so two answers are of
  // the same segment exactly when their first numbers agree.
  a.extra_points[zcore::kAnswerSegment] = {segment, 0x100};
  a.extra_points[zcore::kAnswerCity] = {city, 0x200};
  a.extra_points[zcore::kAnswerDistrict] = {district, 0x200};
  a.postal_code = const_cast<char16_t*>(postal);
  a.street = const_cast<char16_t*>(street);
  a.house_number = number;
  return a;
}

// Each case judges one new answer against a list that is already there. A shared segment rejects
// it even when everything else differs. With no number wanted, city, district, postal code, number
// and street all have to agree for a rejection. With a wanted number, a different district or
// postal code no longer keeps two answers apart, while a different city or street still does.
TEST(AnswerRules, ThreeAddingRules) {
  struct Case {
    const char* what;
    std::vector<AddrResult> existing;
    AddrResult a;
    int32_t wanted;
    AnswerVerdict::Kind kind;
    // Only a replacement gives this a meaning, as the position of the answer to overwrite. The
    // other rows hold 0 as a filler.
    uint32_t index;
  };
  // In the case with two existing answers, 12 is wanted. Elm at index 0 is another street and is
  // passed over, Oak 14 at index 1 is the same street without the wanted number, so the new Oak 12
  // replaces index 1. Oak 10 also replaces an Oak without a number, but Oak 14 beside Oak 10 is
  // appended, since neither holds 12.
  const Case cases[] = {
      {"same segment", {answer(1, 7, 8, u"1", u"Oak", 0)}, answer(1, 9, 9, u"2", u"Elm", 3), 0, AnswerVerdict::kReject, 0},
      {"same areas, code, number and street", {answer(1, 7, 8, u"1", u"Oak", 0)}, answer(2, 7, 8, u"1", u"Oak", 0), 0,
       AnswerVerdict::kReject, 0},
      {"another postal code", {answer(1, 7, 8, u"1", u"Oak", 0)}, answer(2, 7, 8, u"2", u"Oak", 0), 0,
       AnswerVerdict::kAppend, 0},
      {"another street", {answer(1, 7, 8, u"1", u"Oak", 0)}, answer(2, 7, 8, u"1", u"Elm", 0), 0,
       AnswerVerdict::kAppend, 0},
      {"another district", {answer(1, 7, 8, u"1", u"Oak", 0)}, answer(2, 7, 9, u"1", u"Oak", 0), 0,
       AnswerVerdict::kAppend, 0},
      {"another city", {answer(1, 7, 8, u"1", u"Oak", 0)}, answer(2, 6, 8, u"1", u"Oak", 0), 0,
       AnswerVerdict::kAppend, 0},
      {"wanted: both without number", {answer(1, 7, 8, u"1", u"Oak", 0)}, answer(2, 7, 9, u"2", u"Oak", 0), 12,
       AnswerVerdict::kReject, 0},
      {"wanted: the existing one holds it", {answer(1, 7, 8, u"1", u"Oak", 12)}, answer(2, 7, 8, u"1", u"Oak", 14), 12,
       AnswerVerdict::kReject, 0},
      {"wanted: the new one has none", {answer(1, 7, 8, u"1", u"Oak", 14)}, answer(2, 7, 9, u"1", u"Oak", 0), 12,
       AnswerVerdict::kReject, 0},
      {"wanted: the new one holds it", {answer(5, 1, 1, u"9", u"Elm", 0), answer(1, 7, 8, u"1", u"Oak", 14)},
       answer(2, 7, 8, u"2", u"Oak", 12), 12, AnswerVerdict::kReplace, 1},
      {"wanted: replaces one without number", {answer(1, 7, 8, u"1", u"Oak", 0)}, answer(2, 7, 9, u"1", u"Oak", 10),
       12, AnswerVerdict::kReplace, 0},
      {"wanted: neither holds it", {answer(1, 7, 8, u"1", u"Oak", 10)}, answer(2, 7, 8, u"1", u"Oak", 14), 12,
       AnswerVerdict::kAppend, 0},
      {"wanted: another street", {answer(1, 7, 8, u"1", u"Oak", 0)}, answer(2, 7, 8, u"1", u"Elm", 12), 12,
       AnswerVerdict::kAppend, 0},
      {"wanted: another city", {answer(1, 7, 8, u"1", u"Oak", 0)}, answer(2, 6, 8, u"1", u"Oak", 12), 12,
       AnswerVerdict::kAppend, 0},
      {"no postal codes count as equal", {answer(1, 7, 8, nullptr, u"Oak", 0)}, answer(2, 7, 8, nullptr, u"Oak", 0), 0,
       AnswerVerdict::kReject, 0},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.what);
    zcore::AddrResultList list;
    // The list is built anew for each case, because a verdict depends on what is in it and on the
    // positions.
    for (const AddrResult& r : c.existing) list.push_back(r);
    const AnswerVerdict v = zcore::judge_answer(list, c.a, c.wanted);
    EXPECT_EQ(v.kind, c.kind);
    if (c.kind == AnswerVerdict::kReplace) {
      EXPECT_EQ(v.index, c.index);
    }
  }
}

TEST(AnswerRules, TextDistance) {
  struct Case {
    const char16_t* a;
    const char16_t* b;
    uint32_t distance;
  };
  const Case cases[] = {
      {u"MAIN", u"MAIN", 0}, {u"MAIN", u"MAINZ", 0}, {u"MAIN", u"MAXN", 15}, {u"MAXN", u"MAIN", 15},
      {u"main", u"MAIN", 0}, {u"", u"OAK", 0},       {u"B", u"A", 1},
  };
  for (const Case& c : cases) EXPECT_EQ(zcore::text_distance(c.a, c.b), c.distance) << "case " << (&c - cases);
}

TEST(AnswerRules, Comparator) {
  using zcore::AnswerRank;
  struct Case {
    const char* what;
    // The four values are, in order, the name filter (lower first), the score (higher first), the
    // house number with 0 for none, and the distance of the street from the text (lower first). An
    // earlier value decides before a later one is looked at.
    AnswerRank a, b;
    int32_t wanted;
    bool before;
  };
  // With 10 wanted, 11 is 1 away and 14 is 4 away, so 11 comes first although its street distance
  // is 9 against 0. Numbers 9 and 11 are both 1 away, and then the street distance decides. With
  // no number wanted the house numbers are ignored. Equal ranks must give false, as a sort needs a
  // strict order.
  const Case cases[] = {
      {"higher score first", {0, 2, 0, 9}, {0, 1, 0, 0}, 0, true},
      {"lower score after", {0, 1, 0, 0}, {0, 2, 0, 9}, 0, false},
      {"a number before none", {0, 0, 20, 9}, {0, 0, 0, 0}, 10, true},
      {"none after a number", {0, 0, 0, 0}, {0, 0, 20, 9}, 10, false},
      {"the closer number first", {0, 0, 11, 9}, {0, 0, 14, 0}, 10, true},
      {"the farther number after", {0, 0, 14, 0}, {0, 0, 9, 9}, 10, false},
      {"equally close numbers: by street", {0, 0, 9, 1}, {0, 0, 11, 2}, 10, true},
      {"no number wanted: by street", {0, 0, 5, 3}, {0, 0, 0, 1}, 0, false},
      {"the street nearer the text first", {0, 0, 0, 1}, {0, 0, 0, 3}, 0, true},
      {"equal ranks keep their order", {0, 0, 4, 2}, {0, 0, 4, 2}, 10, false},
      {"the name filter before the score", {1, 5, 0, 0}, {0, 0, 0, 0}, 0, false},
  };
  for (const Case& c : cases) EXPECT_EQ(zcore::answer_before(c.a, c.b, c.wanted), c.before) << c.what;
}

}  // namespace
