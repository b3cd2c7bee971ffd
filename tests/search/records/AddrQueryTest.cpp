/*
 * Checks the defaults of a fresh query and that a copy carries every value set on its source, with
 * the city text shared between the two.
 */
#include "search/records/AddrQuery.h"

#include <gtest/gtest.h>

#include "support/WideText.h"

using namespace zcore;
using zgeo_test::u8;

namespace {

TEST(AddrQuery, DefaultsAndCopy) {
  AddrQuery q;
  EXPECT_EQ(q.get_language(), 172u);
  EXPECT_EQ(q.get_max_results(), 0u);
  EXPECT_EQ(q.get_house_number(), 0u);
  for (const GString* s : {&q.get_country(), &q.get_area(), &q.get_city(), &q.get_street()}) {
    EXPECT_TRUE(s->data() != nullptr);  // own empty values
    EXPECT_EQ(s->length(), 0u);
  }
  const AddrQuery copy(q);
  EXPECT_EQ(copy.get_language(), 172u);
  EXPECT_EQ(copy.get_max_results(), 0u);

  // Each setter gets a value unlike its default, so a field left out of the copy would fail below
  // with the default.
  q.set_country(GString(u"DEU"));
  q.set_area(GString(u"BY"));
  q.set_city(GString(u"Bayreuth"));
  q.set_street(GString(u"Maximilianstra\u00DFe"));
  q.set_house_number(12);
  q.set_language(42);
  q.set_max_results(20);
  const AddrQuery second(q);
  EXPECT_EQ(u8(second.get_country().c_str()), "DEU");
  EXPECT_EQ(u8(second.get_area().c_str()), "BY");
  EXPECT_EQ(u8(second.get_city().c_str()), "Bayreuth");
  EXPECT_EQ(u8(second.get_street().c_str()), u8(u"Maximilianstra\u00DFe"));
  EXPECT_EQ(second.get_house_number(), 12u);
  EXPECT_EQ(second.get_language(), 42u);
  EXPECT_EQ(second.get_max_results(), 20u);
  // Equal text would also pass for a deep copy; this requires both queries to refer to one string
  // value.
  EXPECT_TRUE(second.get_city().shares_value_with(q.get_city()));
}

}  // namespace
