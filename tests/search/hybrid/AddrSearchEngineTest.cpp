// The country search: a country's capital answered with the city that
// reverse geocoding finds there, and the failures that leave the list
// empty.
#include "search/hybrid/AddrSearchEngine.h"

#include <gtest/gtest.h>

#include "search/hybrid/HybridSearchFixture.h"

using namespace zcore;
using namespace zgeo_test;

namespace {

class AddrSearchEngineTest : public CapitalMapTest {};

TEST_F(AddrSearchEngineTest, ACountryIsAnsweredByItsCapital) {
  ASSERT_EQ(open(), kOk);
  AddrSearchEngine engine(*manager);
  AddrResultList* out = nullptr;
  ASSERT_EQ(engine.search_country(u"MCO", out), 0u);
  // The caller gets a pointer to the engine's own list, so the answer lasts no longer than the
  // engine and changes with the next search.
  ASSERT_EQ(out, &engine.country_answers());
  ASSERT_EQ(out->size(), 1u);
  const AddrResult& a = (*out)[0];
  EXPECT_EQ(u8(a.street), "Monaco/MONACO");
  EXPECT_EQ(u8(a.city), "Monaco");
  EXPECT_EQ(a.x, capital().x);
  EXPECT_EQ(a.y, capital().y);
  // Texts that a capital does not have are null, not empty strings.
  EXPECT_EQ(a.postal_code, nullptr);
  EXPECT_EQ(a.district, nullptr);
  // A second search replaces the answer (the first one's texts freed).
  ASSERT_EQ(engine.search_country(u"mco", out), 0u);
  EXPECT_EQ(out->size(), 1u);
}

TEST_F(AddrSearchEngineTest, NoCapitalOrNoUsableCityLeavesTheListEmpty) {
  ASSERT_EQ(open(), kOk);
  AddrSearchEngine engine(*manager);
  AddrResultList* out = nullptr;
  // Fills the list first, so that a failure which left the old answer standing would show below.
  ASSERT_EQ(engine.search_country(u"MCO", out), 0u);
  // Codes without a capital answer 1, and a two-letter code is among them. DEU has one, but the
  // failed road lookup there comes back with its own code.
  const struct Case {
    const char* what;
    const char16_t* code;
    uint32_t answer;
  } cases[] = {
      {"unknown_code", u"XXX", 1},
      {"null_code", nullptr, 1},
      {"two_letters", u"MC", 1},
      {"no_road_near_the_capital", u"DEU", 0x58000001},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.what);
    // Cleared each time, to prove that a failing search still sets the pointer.
    out = nullptr;
    EXPECT_EQ(engine.search_country(c.code, out), c.answer);
    ASSERT_EQ(out, &engine.country_answers());
    EXPECT_TRUE(out->empty());
  }
}

TEST_F(AddrSearchEngineTest, ACapitalOnRoadsWithoutCityIsNoAnswer) {
  // Emptied before open(), so the roads near the capital have no city to give; that is answer 1,
  // not a lookup error.
  cities = {};
  ASSERT_EQ(open(), kOk);
  AddrSearchEngine engine(*manager);
  AddrResultList* out = nullptr;
  EXPECT_EQ(engine.search_country(u"MCO", out), 1u);
  EXPECT_TRUE(out->empty());
}

}  // namespace
