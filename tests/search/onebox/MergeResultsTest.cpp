// Merging the one-box answers: the share of city and street answers under
// the maximum, country answers first and uncounted, the orders by score
// and distance, and every text freed once (the sanitizer builds check the
// frees of the answers left out).
#include "search/onebox/OneBoxSearch.h"

#include <gtest/gtest.h>

#include <string>
#include <tuple>
#include <vector>

#include "common/geometry/GeoDistance.h"
#include "search/onebox/ResultOrder.h"
#include "support/WideText.h"

using namespace zcore;

namespace {

const PackedGeoCoordinate kCentre{0x85000000u, 0x5F000000u};

// An answer with a street text naming it, dy thousand units (about 9 m
// each) north of the centre.
AddrResult answer(const std::string& name, uint32_t score, uint32_t dy) {
  AddrResult a = empty_addr_result();
  GString text(name.c_str());
  a.street = take_text(text);
  GString city("c");
  a.city = take_text(city);
  a.score = score;
  a.x = kCentre.x;
  a.y = kCentre.y + dy * 1000;
  return a;
}

void fill(AddrResultList& list, const std::string& prefix, uint32_t n) {
  for (uint32_t i = 0; i < n; ++i) ASSERT_EQ(list.push_back(answer(prefix + std::to_string(i), 1, i * 100)), 0u);
}

std::vector<std::string> names(const AddrResultList& list) {
  std::vector<std::string> out;
  for (const AddrResult& a : list) out.push_back(zgeo_test::u8(a.street));
  return out;
}

uint32_t count_prefix(const AddrResultList& list, char prefix) {
  uint32_t n = 0;
  for (const AddrResult& a : list) n += a.street[0] == static_cast<char16_t>(prefix);
  return n;
}

TEST(MergeResults, TheMaximumSharesCityAndStreetAnswers) {
  const struct Case {
    uint32_t maximum, cities, streets;
    uint32_t kept_cities, kept_streets;
  } cases[] = {
      {200, 150, 150, 66, 134},  // both over their share
      {200, 50, 300, 50, 150},   // c <= m / 3: the streets take the rest
      {200, 66, 300, 66, 134},   // c = m / 3 exactly
      {200, 100, 120, 80, 120},  // streets within 2m / 3: the cities take the rest
      {200, 150, 133, 67, 133},  // s = 2m / 3 exactly
      {200, 60, 100, 60, 100},   // everything fits
      {200, 0, 500, 0, 200},
      {200, 500, 0, 200, 0},
      {2, 5, 5, 0, 2},           // m / 3 = 0
      {0, 3, 3, 0, 0},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(testing::Message() << c.maximum << " " << c.cities << " " << c.streets);
    const AnswerBudget b = answer_budget(c.cities, c.streets, c.maximum);
    EXPECT_EQ(b.cities, c.kept_cities);
    EXPECT_EQ(b.streets, c.kept_streets);
    AddrResultList countries, cities, streets, result;
    fill(countries, "k", 3);
    fill(cities, "c", c.cities);
    fill(streets, "s", c.streets);
    OneBoxSearch::merge_results(kCentre, countries, cities, streets, result, c.maximum);
    EXPECT_TRUE(countries.empty() && cities.empty() && streets.empty());
    ASSERT_EQ(result.size(), 3 + c.kept_cities + c.kept_streets);
    // Country answers first and not counted, then cities, then streets.
    EXPECT_EQ(names(result)[0], "k0");
    EXPECT_EQ(count_prefix(result, 'k'), 3u);
    EXPECT_EQ(count_prefix(result, 'c'), c.kept_cities);
    for (uint32_t i = 0; i < result.size(); ++i) {
      const char expected = i < 3 ? 'k' : i < 3 + c.kept_cities ? 'c' : 's';
      EXPECT_EQ(result[i].street[0], static_cast<char16_t>(expected)) << i;
    }
    OneBoxSearch::free_results(result);
  }
}

TEST(MergeResults, CitiesGoByScoreThenDistanceAndStreetsByDistance) {
  AddrResultList countries, cities, streets, result;
  // Equal scores and distances keep their list order.
  for (const auto& [name, score, dy] : std::vector<std::tuple<std::string, uint32_t, uint32_t>>{
           {"c-far-1", 1, 9000}, {"c-near-2", 2, 100}, {"c-near-1", 1, 200}, {"c-far-2", 2, 5000},
           {"c-mid-1a", 1, 3000}, {"c-mid-1b", 1, 3000}, {"c-only-3", 3, 8000}})
    ASSERT_EQ(cities.push_back(answer(name, score, dy)), 0u);
  for (const auto& [name, score, dy] : std::vector<std::tuple<std::string, uint32_t, uint32_t>>{
           {"s-far", 5, 7000}, {"s-near", 0, 100}, {"s-mid-a", 9, 2000}, {"s-mid-b", 0, 2000}})
    ASSERT_EQ(streets.push_back(answer(name, score, dy)), 0u);
  ASSERT_EQ(countries.push_back(answer("k", 0, 100000)), 0u);
  OneBoxSearch::merge_results(kCentre, countries, cities, streets, result, 100);
  EXPECT_EQ(names(result), (std::vector<std::string>{"k", "c-only-3", "c-near-2", "c-far-2", "c-near-1", "c-mid-1a",
                                                     "c-mid-1b", "c-far-1", "s-near", "s-mid-a", "s-mid-b", "s-far"}));
  // The distances were stored in metres from the centre.
  EXPECT_EQ(result[2].distance, distance_m(kCentre, {kCentre.x, kCentre.y + 100 * 1000}));
  EXPECT_LT(result[8].distance, result[9].distance);
  OneBoxSearch::free_results(result);
}

TEST(MergeResults, OrdersAreStrict) {
  AddrResult a = empty_addr_result(), b = empty_addr_result();
  a.score = b.score = 4;
  a.distance = b.distance = 10;
  EXPECT_FALSE(compare_score_desc(a, b));
  EXPECT_FALSE(compare_distance_asc(a, b));
  a.score = 5;
  b.distance = 11;
  EXPECT_TRUE(compare_score_desc(a, b));
  EXPECT_FALSE(compare_score_desc(b, a));
  EXPECT_TRUE(compare_distance_asc(a, b));
  EXPECT_FALSE(compare_distance_asc(b, a));
}

}  // namespace
