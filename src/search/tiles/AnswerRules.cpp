/*
 * Decides whether a new street answer joins the list, is dropped or takes the place of an existing
 * one, and which of two ranked answers goes first. judge_answer only returns a verdict and leaves
 * the list unchanged; carrying it out is up to the caller. text_distance yields the value that
 * answer_before uses as its last criterion.
 */
#include "search/tiles/AnswerRules.h"

#include <cstdlib>

#include "common/text/WideString.h"

namespace zcore {

namespace {

bool same_id(const AddrResultPoint& a, const AddrResultPoint& b) { return a.x == b.x && a.y == b.y; }

bool same_text(const char16_t* a, const char16_t* b) {
  // A null text equals an empty one, but differs from a text with characters.
  if (!a || !b) return (a ? *a : 0) == (b ? *b : 0);
  return wide_compare(a, b) == 0;
}

char16_t upper(char16_t c) { return c >= u'a' && c <= u'z' ? static_cast<char16_t>(c - 32) : c; }

// Widening before the subtraction keeps the difference of two 32-bit numbers from overflowing.
int64_t number_gap(int32_t n, int32_t wanted) { return std::llabs(int64_t{n} - wanted); }

}  // namespace

AnswerVerdict judge_answer(const AddrResultList& answers, const AddrResult& a, int32_t wanted) {
  // The first existing answer that rejects or is to be replaced settles the verdict; later ones
  // are not looked at.
  for (uint32_t i = 0; i < answers.size(); ++i) {
    const AddrResult& r = answers[i];
    if (same_id(a.extra_points[kAnswerSegment], r.extra_points[kAnswerSegment])) return {AnswerVerdict::kReject};
    const bool same_city = same_id(a.extra_points[kAnswerCity], r.extra_points[kAnswerCity]);
    const bool same_street = same_text(a.street, r.street);
    if (same_city && same_id(a.extra_points[kAnswerDistrict], r.extra_points[kAnswerDistrict]) &&
        same_text(a.postal_code, r.postal_code) && a.house_number == r.house_number && same_street)
      return {AnswerVerdict::kReject};
    if (!same_city || wanted <= 0 || !same_street) continue;
    if (a.house_number == 0 && r.house_number == 0) return {AnswerVerdict::kReject};
    if (a.house_number != r.house_number) {
      // With 12 wanted, a new 10 is rejected beside an existing 12, and a new 12 replaces an
      // existing 10. A new 10 beside an existing 8 settles nothing, so the loop goes on.
      if (r.house_number == wanted || a.house_number == 0) return {AnswerVerdict::kReject};
      if (a.house_number == wanted || r.house_number == 0) return {AnswerVerdict::kReplace, i};
    }
  }
  return {AnswerVerdict::kAppend};
}

uint32_t text_distance(const char16_t* a, const char16_t* b) {
  if (!a || !b) return 0;
  for (; *a && *b; ++a, ++b) {
    const char16_t x = upper(*a), y = upper(*b);
    // "HAUS" against "HAUPT" gives 3, the gap between S and P. "HAUPT" against "HAUPTSTRASSE" runs
    // out of units without a difference and gives 0.
    if (x != y) return x > y ? x - y : y - x;
  }
  return 0;
}

bool answer_before(const AnswerRank& a, const AnswerRank& b, int32_t wanted) {
  if (a.filter_distance != b.filter_distance) return a.filter_distance < b.filter_distance;
  if (a.score != b.score) return a.score > b.score;
  if (wanted > 0) {
    const bool an = a.house_number > 0, bn = b.house_number > 0;
    if (an != bn) return an;
    // With 10 wanted, 14 (gap 4) goes before 3 (gap 7), while 8 and 12 tie and are left to the
    // street distance.
    if (an && number_gap(a.house_number, wanted) != number_gap(b.house_number, wanted))
      return number_gap(a.house_number, wanted) < number_gap(b.house_number, wanted);
  }
  // Strictly less: answers equal in everything are not before each other, as a sort's comparison
  // needs.
  return a.street_distance < b.street_distance;
}

}  // namespace zcore
