#pragma once
// The order and the share of the one-box driver's answers: city answers by
// score, then by distance within equal scores; street answers by distance;
// and how many of each a maximum keeps.
#include <cstdint>

#include "common/geometry/PackedGeoCoordinate.h"
#include "search/records/AddrResult.h"

namespace zcore {

// Strict orders for std::stable_sort: higher score first; nearer first.
bool compare_score_desc(const AddrResult& a, const AddrResult& b);
bool compare_distance_asc(const AddrResult& a, const AddrResult& b);

// How many city and street answers a maximum keeps.
struct AnswerBudget {
  uint32_t cities;
  uint32_t streets;
};

// Both counts unchanged when they fit the maximum m. Otherwise with more
// than m / 3 cities: m / 3 and m - m / 3 when the streets exceed 2m / 3,
// else the streets stay and the cities take the rest; with at most m / 3
// cities they stay and the streets are cut to the rest.
AnswerBudget answer_budget(uint32_t cities, uint32_t streets, uint32_t maximum);

// Stores in each answer its distance in metres from the centre.
void set_distances(AddrResultList& answers, const PackedGeoCoordinate& centre);

// City answers: by score, higher first, then each run of equal scores by
// distance from the centre. Street answers: by distance only.
void order_city_answers(AddrResultList& answers, const PackedGeoCoordinate& centre);
void order_street_answers(AddrResultList& answers, const PackedGeoCoordinate& centre);

}  // namespace zcore
