#pragma once
// The rules by which the tile street search keeps and orders its answers.
// A street answer carries in extra points 1 to 4 the ids (index word, qnr)
// of its road segment, postal-code element, district area and city area.
#include <cstdint>

#include "search/records/AddrResult.h"

namespace zcore {

enum : uint32_t { kAnswerSegment = 0, kAnswerPostalCode = 1, kAnswerDistrict = 2, kAnswerCity = 3 };

struct AnswerVerdict {
  enum Kind : uint8_t { kAppend, kReject, kReplace } kind = kAppend;
  uint32_t index = 0;  // the answer replaced
};

// Judges answer a against the existing answers in order (wanted: the wanted
// house number, 0 for none):
// 1. the same road segment rejects a;
// 2. the same city and district areas: when the postal codes are equal, an
//    equal house number and street text reject a;
// 3. the same city area with a number wanted and equal street texts: both
//    numbers 0 reject a; differing numbers where the existing one is the
//    wanted one or a has none reject a; differing numbers where a holds the
//    wanted one or the existing one has none let a replace it.
// The maximum is the caller's.
AnswerVerdict judge_answer(const AddrResultList& answers, const AddrResult& a, int32_t wanted);

// How far a text is from the searched one: both folded (language 172,
// separators dropped), compared without ASCII case over the shorter
// length; the absolute difference of the first differing units, 0 when
// none differs.
uint32_t text_distance(const char16_t* folded_text, const char16_t* folded_other);

// What the order of the answers looks at.
struct AnswerRank {
  uint32_t filter_distance = 0;  // of the name filter to the city or postal code (0 without filter)
  uint32_t score = 0;
  int32_t house_number = 0;
  uint32_t street_distance = 0;  // text_distance of the street text
};

// True when a goes before b: nearer to the name filter, then higher score,
// then (with a wanted number) an answer with a number before one without
// and the closer number first, then the street text nearer to the searched
// one.
bool answer_before(const AnswerRank& a, const AnswerRank& b, int32_t wanted);

}  // namespace zcore
