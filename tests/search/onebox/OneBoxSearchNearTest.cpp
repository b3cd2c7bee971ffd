// The one-box search near a position on a written map around the capital
// of Monaco: the defaults taken from the position, a country named alone
// answered by its capital first, and the limits of the text.
#include "search/onebox/OneBoxSearch.h"

#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "search/hybrid/HybridSearchFixture.h"

using namespace zcore;
using namespace zgeo_test;

namespace {

class OneBoxSearchNearTest : public CapitalMapTest {
 protected:
  void SetUp() override {
    CapitalMapTest::SetUp();
    ASSERT_EQ(open(), kOk);
  }
};

std::vector<std::string> answers(const AddrResultList& list) {
  std::vector<std::string> out;
  for (const AddrResult& a : list)
    out.push_back((a.street ? u8(a.street) : "") + "|" + (a.city ? u8(a.city) : ""));
  return out;
}

TEST_F(OneBoxSearchNearTest, ACountryNamedAloneGivesItsCapitalFirst) {
  OneBoxSearch search(*manager);
  AddrResultList* out = nullptr;
  ASSERT_EQ(search.search_near(u"Monaco", at(100000, 100000), out, 20), 0u);
  ASSERT_EQ(out, &search.results());
  // The country answer, then the city index's place of that name.
  EXPECT_EQ(answers(*out), (std::vector<std::string>{"Monaco/MONACO|Monaco", "|Monaco"}));
  // A second search frees the first one's answers.
  ASSERT_EQ(search.search_near(u"MCO", at(100000, 100000), out, 20), 0u);
  EXPECT_EQ(answers(*out), (std::vector<std::string>{"Monaco/MONACO|Monaco"}));
}

TEST_F(OneBoxSearchNearTest, ThePositionGivesTheDefaultCountryAndCity) {
  RecordingHybrid hybrid(*manager);
  OneBoxSearch search(*manager, hybrid);
  AddrResultList* out = nullptr;
  // A street alone ("Rue" is dropped as a street word, so only street
  // readings stay): the reverse-geocoded city of the position and its
  // country complete the question.
  ASSERT_EQ(search.search_near(u"Rue Nord", capital(), out, 20), 0u);
  EXPECT_EQ(hybrid.asked, (std::vector<std::string>{"index Monaco", "tiles Nord #0 postal 0 in 1 areas"}));
  // Far from every road and country: no default, so no candidate country.
  hybrid.asked.clear();
  ASSERT_EQ(search.search_near(u"Rue Nord", {0x10000000, 0x10000000}, out, 20), 0u);
  EXPECT_TRUE(hybrid.asked.empty());
  EXPECT_TRUE(out->empty());
}

TEST_F(OneBoxSearchNearTest, TextsWithoutReadingsGiveAnEmptyList) {
  OneBoxSearch search(*manager);
  AddrResultList* out = nullptr;
  for (const char16_t* text : {u"", u"   ", u"a b c d e f g h", u"1 2 3 4 5 6 7 8 9"}) {
    SCOPED_TRACE(u8(text));
    out = nullptr;
    EXPECT_EQ(search.search_near(text, at(100000, 100000), out, 20), 0u);
    ASSERT_EQ(out, &search.results());
    EXPECT_TRUE(out->empty());
  }
}

}  // namespace
