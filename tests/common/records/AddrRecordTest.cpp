/*
 * Checks how address and POI records start out, clear and copy. Numbers are copied, while GString
 * texts share one value between source and copy until one side changes or the text can't be
 * shared. The two record types differ at the start: AddrRecord holds valid empty texts, PoiRecord
 * has texts without a value.
 */
#include "common/records/AddrRecord.h"

#include <gtest/gtest.h>

#include "common/records/PoiRecord.h"

using namespace zcore;

namespace {

// Pointers to members let the loops below run the same checks on all the texts listed here.
GString AddrRecord::*const kTexts[] = {&AddrRecord::city, &AddrRecord::country, &AddrRecord::district,
                                       &AddrRecord::postal_code, &AddrRecord::street, &AddrRecord::house_number};

AddrRecord sample() {
  AddrRecord r;
  r.qnr = 0x1234567;
  // 53 goes into the top 8 bits and 17 into the rest, giving 0x35000011.
  r.element = (53u << 24) | 17;
  r.city = u"Bremen";
  r.country = u"DEU";
  r.district = u"Mitte";
  r.postal_code = u"28195";
  r.street = u"Obernstra\u00DFe";
  r.house_number = u"12a";
  r.x = 0x87654321;
  r.y = 0x40001234;
  return r;
}

}  // namespace

TEST(AddrRecord, ConstructedAndClearedRecordsHoldOwnEmptyTexts) {
  AddrRecord fresh;
  AddrRecord used = sample();
  AddrRecord other(used);
  used.clear();
  for (const AddrRecord* r : {&fresh, &used}) {
    EXPECT_EQ(r->qnr, 0u);
    EXPECT_EQ(r->element, 0u);
    EXPECT_EQ(r->x, 0u);
    EXPECT_EQ(r->y, 0u);
    for (auto field : kTexts) {
      const GString& s = r->*field;
      EXPECT_TRUE(s.has_value());
      ASSERT_NE(s.data(), nullptr);  // a valid empty text, not "no value"
      EXPECT_EQ(s.length(), 0u);
      EXPECT_FALSE(s.is_shared());
    }
  }
  // Clearing gave the cleared record new values; the copy keeps the texts.
  EXPECT_TRUE(other.street.equals(u"Obernstra\u00DFe"));
  EXPECT_TRUE(other.house_number.equals(u"12a"));
}

TEST(AddrRecord, AssignmentCopiesTheIdPositionAndSharesTheTexts) {
  const AddrRecord src = sample();
  AddrRecord dst;
  dst = src;
  EXPECT_EQ(dst.qnr, src.qnr);
  EXPECT_EQ(dst.element, src.element);
  EXPECT_EQ(dst.x, src.x);
  EXPECT_EQ(dst.y, src.y);
  for (auto field : kTexts) EXPECT_TRUE((dst.*field).shares_value_with(src.*field));
  // Appending gives dst a text of its own, so the value it shared with src stays as it was.
  dst.street.append(u" 5");
  EXPECT_TRUE(src.street.equals(u"Obernstra\u00DFe"));

  const AddrRecord& same = dst;
  dst = same;  // self-assignment keeps everything
  EXPECT_TRUE(dst.street.equals(u"Obernstra\u00DFe 5"));
  EXPECT_EQ(dst.qnr, src.qnr);
}

TEST(AddrRecord, AssignmentCopiesAnUnshareableText) {
  AddrRecord src = sample();
  // get_buffer makes the city text unshareable, so the assignment has to copy it; the country next
  // to it is still shared.
  src.city.get_buffer();
  AddrRecord dst;
  dst = src;
  EXPECT_FALSE(dst.city.shares_value_with(src.city));
  EXPECT_TRUE(dst.city.equals(u"Bremen"));
  EXPECT_TRUE(dst.country.shares_value_with(src.country));
}

TEST(PoiRecord, StartsWithoutTextsAndCopiesShare) {
  PoiRecord p;
  EXPECT_EQ(p.x, 0u);
  EXPECT_EQ(p.y, 0u);
  EXPECT_FALSE(p.name.has_value());
  EXPECT_FALSE(p.phone.has_value());
  p.name = u"Caf\u00E9";
  p.phone = u"+49 421 0";
  PoiRecord q = p;
  EXPECT_TRUE(q.name.shares_value_with(p.name));
  EXPECT_TRUE(q.phone.equals(u"+49 421 0"));
}
