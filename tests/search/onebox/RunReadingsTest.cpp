// The one-box driver's reading loop against a scripted structured search:
// which readings are asked (and how), where their answers go, how a failed
// reading prunes the later ones, and the ownership of the answers.
#include "search/onebox/OneBoxSearch.h"

#include <gtest/gtest.h>

#include <map>
#include <string>
#include <vector>

#include "common/core/Status.h"
#include "mapdata/store/GMapDataManager.h"
#include "search/SearchTestSupport.h"
#include "search/onebox/ScriptedSearch.h"

using namespace zcore;
using namespace zgeo_test;

namespace {

// The tests give the one-box driver a question as tokens plus readings, let it query a scripted
// structured search, and compare the calls made with the answers kept. A reading string has one
// digit for each token, which says what role that token plays in the query. Answers are recognised
// by tags stored in their street text, so the merged order can be read directly. The script also
// counts resets, which shows whether the driver took over each list it was given.
std::vector<std::string> tags(const AddrResultList& list) {
  std::vector<std::string> out;
  for (const AddrResult& a : list) out.push_back(u8(a.street));
  return out;
}

// Both lists are cleared first because a driver may be used for several runs: run_readings leaves
// the readings empty, and leftover tokens would shift the positions that the digits refer to.
void set_question(OneBoxSearch& search, const std::vector<const char16_t*>& tokens,
                  const std::vector<const char*>& readings) {
  search.tokens().clear();
  for (const char16_t* t : tokens) search.tokens().push_back(GString(t));
  search.readings().clear();
  for (const char* r : readings) search.readings().push_back(reading(r));
}

// A driver over a scripted search, with the question's tokens and readings.
struct ScriptedDriver {
  ScriptedDriver(GMapDataManager& manager, const std::map<std::string, ScriptedCall>& script,
                 const std::vector<const char16_t*>& tokens, const std::vector<const char*>& readings)
      : search(manager, scripted) {
    scripted.script = script;
    set_question(search, tokens, readings);
  }
  // Declared before the driver that refers to it, so it is constructed first and destroyed last.
  // The driver can then free its answers while the scripted search still exists.
  ScriptedSearch scripted;
  OneBoxSearch search;
};

TEST(RunReadings, ReadingsAreAskedPrunedAndSortedIntoTheirLists) {
  const struct Case {
    const char* what;
    const char16_t* country;
    const char16_t* city;
    std::vector<const char16_t*> tokens;
    // The digits used here are 2 for country, 3 for city, 4 for postal code, 5 for street and 6
    // for house number. With the tokens Laugavegur and Reykjavik, 53 asks
    // "ISL|Reykjavik|Laugavegur", while 33 joins both tokens into the city "Laugavegur Reykjavik".
    std::vector<const char*> readings;
    std::map<std::string, ScriptedCall> script;
    // In call order, and shorter than the readings when some are pruned. In the status 1 case 235
    // fails with the country at the first token, so 253, which has it there too, is dropped. 532
    // has its country at the third token and is still asked, as "MLT|Reykjavik|ISL".
    std::vector<std::string> calls;
    std::vector<std::string> kept;  // the merged list: countries, cities, streets
  } cases[] = {
      {"a_street_reading_goes_to_the_streets_the_rest_to_the_cities", u"ISL", nullptr,
       {u"Laugavegur", u"Reykjavik"}, {"53", "33"},
       {{"ISL|Reykjavik|Laugavegur", {0, 0, {"s1", "s2"}}}, {"ISL|Laugavegur Reykjavik|", {0, 0, {"c1"}}}},
       {"ISL|Reykjavik|Laugavegur", "ISL|Laugavegur Reykjavik|"}, {"c1", "s1", "s2"}},
      {"a_country_alone_goes_to_the_countries_first", u"ISL", nullptr, {u"ISL"}, {"3", "2"},
       {{"ISL|ISL|", {0, 0, {"c1"}}}, {"country ISL", {0, 0, {"k1"}}}}, {"ISL|ISL|", "country ISL"}, {"k1", "c1"}},
      {"a_country_with_a_city_is_a_city_reading", u"ISL", nullptr, {u"Reykjavik", u"ISL"}, {"32"},
       {{"ISL|Reykjavik|", {0, 0, {"c1"}}}}, {"ISL|Reykjavik|"}, {"c1"}},
      {"the_postal_code_is_asked_before_the_city", u"ISL", nullptr, {u"999", u"Reykjavik"}, {"43"},
       {{"ISL|999|", {0, 0, {"c1"}}}}, {"ISL|999|"}, {"c1"}},
      {"status_1_prunes_the_same_country_positions", u"ISL", nullptr, {u"ISL", u"Reykjavik", u"MLT"},
       {"235", "253", "532"}, {{"ISL|Reykjavik|MLT", {0, 1, {}}}},
       {"ISL|Reykjavik|MLT", "MLT|Reykjavik|ISL"}, {}},
      {"status_2_prunes_the_same_country_and_city_positions", u"ISL", nullptr,
       {u"ISL", u"Nowhere", u"Laugavegur", u"12"}, {"2356", "2355", "2536"},
       {{"ISL|Laugavegur|Nowhere#12", {0, 0, {"s1"}}}}, {"ISL|Nowhere|Laugavegur#12", "ISL|Laugavegur|Nowhere#12"},
       {"s1"}},
      // As status 2 the failure would not remove 243, whose city the failed
      // reading does not have.
      {"status_2_becomes_3_for_a_postal_code_and_prunes_its_positions", u"ISL", nullptr,
       {u"ISL", u"999", u"Laugavegur"}, {"245", "243", "254"}, {}, {"ISL|999|Laugavegur", "ISL|Laugavegur|999"}, {}},
      {"status_5_prunes_nothing", u"ISL", u"Reykjavik", {u"ISL", u"Laugavegur", u"abc"}, {"256", "255"}, {},
       {"country ISL"}, {}},
      {"another_status_word_prunes_nothing", u"ISL", nullptr, {u"ISL", u"Alpha", u"Beta"}, {"235", "253"},
       {{"ISL|Alpha|Beta", {0, 7, {}}}}, {"ISL|Alpha|Beta", "ISL|Beta|Alpha"}, {}},
      {"a_failed_call_leaves_the_status_and_prunes_nothing", u"ISL", nullptr,
       {u"ISL", u"Nowhere", u"Laugavegur", u"12"}, {"2356", "2355"},
       {{"ISL|Nowhere|Laugavegur#12", {kOutOfMemory, 2, {"lost"}}}},
       {"ISL|Nowhere|Laugavegur#12", "ISL|Nowhere|Laugavegur 12"}, {}},
      {"a_single_record_keeps_its_status", u"ISL", nullptr, {u"ISL", u"Nowhere"}, {"23", "23"}, {}, {"ISL|Nowhere|"},
       {}},
      // Two candidate countries: status 0, so readings without a country
      // (which no failure prunes) all run.
      {"several_records_give_0", u"MCO", nullptr, {u"Nowhere"}, {"3", "3"}, {},
       {"FRA|Nowhere|", "MCO|Nowhere|", "FRA|Nowhere|", "MCO|Nowhere|"}, {}},
      {"no_candidate_country_asks_nothing", nullptr, nullptr, {u"Laugavegur", u"Reykjavik"}, {"53", "35"}, {}, {},
       {}},
  };
  GMapDataManager manager;
  for (const Case& c : cases) {
    SCOPED_TRACE(c.what);
    ScriptedDriver driver(manager, c.script, c.tokens, c.readings);
    ScriptedSearch& scripted = driver.scripted;
    OneBoxSearch& search = driver.search;
    AddrResultList* out = nullptr;
    // The loop answers 0 in each case, even when a reading fails or the scripted call returns
    // kOutOfMemory. A failure shows only in which later readings are asked.
    EXPECT_EQ(search.run_readings(c.country, c.city, out, 200), 0u);
    EXPECT_EQ(scripted.calls, c.calls);
    ASSERT_EQ(out, &search.results());
    EXPECT_EQ(tags(*out), c.kept);
    // The loop consumes its readings, so a second run needs a new set.
    EXPECT_TRUE(search.readings().empty());
    // Country calls record no maximum, so this covers the structured queries only.
    for (uint32_t m : scripted.maxima) EXPECT_EQ(m, OneBoxSearch::kQueryMaximum);
    // Every list handed out with answers was forgotten by the search.
    uint32_t handed = 0;
    for (const std::string& call : scripted.calls) {
      auto it = c.script.find(call);
      // Counted for each call, so a key asked twice counts twice. A call that answers an error,
      // such as the one tagged "lost", or that has no tags hands out nothing to forget. The first
      // case makes two calls with tags and so expects two resets.
      handed += it != c.script.end() && it->second.answer == 0 && !it->second.tags.empty();
    }
    EXPECT_EQ(scripted.resets, handed);
  }
}

// Calls run_reading directly, because run_readings answers 0 and would hide the status of the
// single reading.
TEST(RunReadings, OneReadingAnswersItsStatus) {
  const struct Case {
    const char* what;
    const char16_t* country;
    std::vector<const char16_t*> tokens;
    const char* reading;
    std::map<std::string, ScriptedCall> script;
    // The script writes word 2 for an unknown place, which the driver turns into 3 when the
    // reading has a postal code. MCO has two candidate countries, so two records are asked and the
    // result is 0 although both found nothing.
    uint32_t status;
  } cases[] = {
      {"found", u"ISL", {u"Reykjavik"}, "3", {{"ISL|Reykjavik|", {0, 0, {"c1"}}}}, 0},
      {"no_place_for_the_city", u"ISL", {u"Nowhere"}, "3", {}, 2},
      {"no_place_for_the_postal_code", u"ISL", {u"999"}, "4", {}, 3},
      {"no_place_in_two_countries", u"MCO", {u"Nowhere"}, "3", {}, 0},
      {"no_candidate_country", nullptr, {u"Nowhere"}, "3", {}, 1},
      {"no_house_number", u"ISL", {u"Laugavegur", u"x"}, "56", {}, 5},
  };
  GMapDataManager manager;
  for (const Case& c : cases) {
    SCOPED_TRACE(c.what);
    // No readings are queued, since the one under test is passed as an argument.
    ScriptedDriver driver(manager, c.script, c.tokens, {});
    OneBoxSearch& search = driver.search;
    AddrResultList* out = nullptr;
    EXPECT_EQ(search.run_reading(reading(c.reading), c.country, nullptr, out), c.status);
    // The list is handed out for a failing status as well, so a caller gets a valid pointer in
    // each of these cases.
    ASSERT_EQ(out, &search.results());
  }
}

// Runs the same question twice on one driver, so the second run has to release the texts kept from
// the first before it collects its own.
TEST(RunReadings, ASecondSearchFreesTheFirstAnswersOnce) {
  GMapDataManager manager;
  ScriptedSearch scripted;
  scripted.script = {{"ISL|Reykjavik|Laugavegur", {0, 0, {"s1", "s2"}}},
                     {"ISL|Laugavegur Reykjavik|", {0, 0, {"c1"}}}};
  {
    OneBoxSearch search(manager, scripted);
    AddrResultList* out = nullptr;
    for (int run = 0; run < 2; ++run) {
      set_question(search, {u"Laugavegur", u"Reykjavik"}, {"53", "33"});
      ASSERT_EQ(search.run_readings(u"ISL", nullptr, out, 200), 0u);
      EXPECT_EQ(tags(*out), (std::vector<std::string>{"c1", "s1", "s2"}));
    }
    // The destructor frees the second run's answers; the scripted search
    // frees what it still holds (nothing) after it.
  }
  // Two runs with two answering calls each give four resets. A missing one would leave the same
  // texts owned by both the driver and the scripted search.
  EXPECT_EQ(scripted.resets, 4u);
}

}  // namespace
