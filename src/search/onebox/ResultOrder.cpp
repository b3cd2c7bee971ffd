/*
 * Orders city and street answers around a centre and splits a maximum between them. Distances are
 * stored before any sort by distance, because the comparison reads only the stored value. The
 * sorts are stable, so ties keep their incoming order.
 */
#include "search/onebox/ResultOrder.h"

#include <algorithm>

#include "common/geometry/GeoDistance.h"

namespace zcore {

bool compare_score_desc(const AddrResult& a, const AddrResult& b) { return a.score > b.score; }

bool compare_distance_asc(const AddrResult& a, const AddrResult& b) { return a.distance < b.distance; }

AnswerBudget answer_budget(uint32_t cities, uint32_t streets, uint32_t maximum) {
  // Summed in 64 bits so that large counts cannot wrap. For maximum 10, 8 cities and 4 streets
  // give 6 and 4; 2 and 20 give 2 and 8.
  const uint64_t total = uint64_t{cities} + streets;
  if (total <= maximum) return {cities, streets};
  const uint32_t third = maximum / 3;
  if (cities > third) {
    if (streets > static_cast<uint32_t>((uint64_t{2} * maximum) / 3)) return {third, maximum - third};
    return {maximum - streets, streets};
  }
  return {cities, std::min(streets, maximum - cities)};
}

void set_distances(AddrResultList& answers, const PackedGeoCoordinate& centre) {
  for (AddrResult& a : answers) a.distance = distance_m({a.x, a.y}, centre);
}

void order_city_answers(AddrResultList& answers, const PackedGeoCoordinate& centre) {
  std::stable_sort(answers.begin(), answers.end(), compare_score_desc);
  set_distances(answers, centre);
  AddrResult* run = answers.begin();
  for (AddrResult* a = answers.begin(); a != answers.end(); ++a) {
    // Scores 9, 7, 7 form two runs: the first has one answer and needs no sort, the second is
    // sorted by distance.
    if (a + 1 != answers.end() && (a + 1)->score == run->score) continue;
    if (a != run) std::stable_sort(run, a + 1, compare_distance_asc);
    run = a + 1;
  }
}

void order_street_answers(AddrResultList& answers, const PackedGeoCoordinate& centre) {
  set_distances(answers, centre);
  std::stable_sort(answers.begin(), answers.end(), compare_distance_asc);
}

}  // namespace zcore
