#include "traffic/text/TMCQuantifierFormat.h"

#include <gtest/gtest.h>

#include <string>

namespace {

using zcore::GString;

struct FormatCase {
  uint32_t type;
  int32_t value;
  const char16_t* out;  // null: refused
};

const FormatCase kCases[] = {
    // temperature
    {6, 0, u"50"}, {6, 1, u"-49"}, {6, 50, u"0"}, {6, 99, u"49"}, {6, 100, nullptr},
    // time
    {7, 0, u"00:00"}, {7, 1, u"00:10"}, {7, 6, u"01:00"}, {7, 143, u"23:50"}, {7, 144, nullptr},
    // weight
    {8, 0, u"60.0"}, {8, 1, u"0.1"}, {8, 3, u"0.3"}, {8, 100, u"10.0"}, {8, 101, u"10.5"},
    {8, 199, u"59.5"}, {8, 200, nullptr},
    // dimension
    {9, 0, u"80.0"}, {9, 100, u"10.0"}, {9, 101, u"10.5"}, {9, 239, u"79.5"}, {9, 240, nullptr},
    // precipitation
    {10, 0, u"0"}, {10, 255, u"255"},
    // FM and AM frequencies
    {11, 0, u"87.5"}, {11, 1, u"87.6"}, {11, 205, u"108.0"}, {11, 255, u"113.0"},
    {12, 0, u"1628"}, {12, 1, u"162"}, {12, 15, u"288"}, {12, 16, u"675"}, {12, 255, u"2826"},
    // Only the low byte counts.
    {7, 0x1200 | 6, u"01:00"}, {6, -1, nullptr}, {12, -255, u"162"},
    // Types without a number of their own.
    {0, 1, nullptr}, {1, 1, nullptr}, {2, 1, nullptr}, {3, 1, nullptr}, {4, 1, nullptr},
    {5, 1, nullptr}, {13, 1, nullptr}, {15, 1, nullptr},
};

TEST(TMCQuantifierFormatTest, Table) {
  for (const FormatCase& c : kCases) {
    SCOPED_TRACE(testing::Message() << "type " << c.type << " value " << c.value);
    GString out(u"untouched");
    ASSERT_EQ(zcore::format_tmc_quantifier(c.type, c.value, out), c.out ? 0 : -1);
    EXPECT_EQ(std::u16string(out.c_str()), std::u16string(c.out ? c.out : u"untouched"));
  }
}

// "%.1f" gives the correctly rounded decimal of the binary value: 0.1 x v
// for every weight in tenths is the nearest tenth.
TEST(TMCQuantifierFormatTest, TenthsAreExact) {
  for (int32_t v = 1; v <= 100; ++v) {
    GString out;
    ASSERT_EQ(zcore::format_tmc_quantifier(8, v, out), 0);
    const std::u16string expected = [&] {
      const std::string s = std::to_string(v / 10) + "." + std::to_string(v % 10);
      return std::u16string(s.begin(), s.end());
    }();
    EXPECT_EQ(std::u16string(out.c_str()), expected) << v;
  }
}

}  // namespace
