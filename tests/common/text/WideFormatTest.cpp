/*
 * Checks printf-style formatting into UTF-16 and narrow buffers. Two helpers format into a fixed
 * buffer, compare the returned length with the terminator's position and hand back a std::string,
 * so that each table row sets the expected text beside the call. Arguments reach the formatter
 * with their C++ types, and the tests pin down what happens when a type does not suit its
 * directive. The capacity test covers cut output and measuring without a buffer.
 */
#include "common/text/WideFormat.h"

#include <gtest/gtest.h>

#include <cstring>
#include <cmath>
#include <limits>
#include <string>

#include "common/text/GString.h"
#include "common/text/WideString.h"
#include "support/WideText.h"

using namespace zcore;
using zgeo_test::u8;

namespace {

// Returns the result as UTF-8, which is why the euro sign is expected as three bytes. The length
// check holds only while the text fits: the formatter reports the full length even when it cuts,
// so a text of 256 units or more would fail here.
template <class... Args>
std::string wf(const char16_t* fmt, const Args&... args) {
  char16_t buffer[256];
  const uint32_t n = wide_format(buffer, 256, fmt, args...);
  EXPECT_EQ(n, wide_length(buffer));
  return u8(buffer);
}

// The narrow output is returned byte for byte, without conversion, so a Latin-1 character stays a
// single byte in the expected text.
template <class... Args>
std::string nf(const char* fmt, const Args&... args) {
  char buffer[256];
  const uint32_t n = narrow_format(buffer, 256, fmt, args...);
  EXPECT_EQ(n, std::strlen(buffer));
  return buffer;
}

// A scoped enum does not convert to an integer by itself, so printing it with %d needs support in
// the formatter.
enum class Kind : uint8_t { kStreet = 5 };

struct Case {
  std::string expected;
  std::string actual;
};

// The formatting calls have all run by the time the vector arrives, so a failure is traced by its
// row index, counted from 0.
void check(const std::vector<Case>& cases) {
  for (size_t i = 0; i < cases.size(); ++i)
    EXPECT_EQ(cases[i].actual, cases[i].expected) << "case " << i;
}

}  // namespace

TEST(WideFormat, Integers) {
  // The h and hh sizes keep the low 16 or 8 bits: 70000 - 65536 = 4464, 300 - 256 = 44, and 200
  // read as signed is 200 - 256 = -56. A negative width passed through '*' means left alignment
  // with the positive width.
  check({
      {"42", wf(u"%d", 42)},
      {"-7", wf(u"%i", -7)},
      {"   42", wf(u"%5d", 42)},
      {"42   |", wf(u"%-5d|", 42)},
      {"-0042", wf(u"%05d", -42)},
      {"+5 | 5", wf(u"%+d |% d", 5, 5)},
      {"007", wf(u"%.3d", 7)},
      {"  007", wf(u"%05.3d", 7)},  // '0' is ignored with a precision
      {"", wf(u"%.0d", 0)},
      {"4294967295", wf(u"%u", -1)},
      {"4294967295", wf(u"%lu", 0xFFFFFFFFu)},
      {"2147483647", wf(u"%li", INT32_MAX)},
      {"-2147483648", wf(u"%ld", INT32_MIN)},
      // "long" is 32 bits: the 64-bit -1 prints as eight digits with %lx.
      {"ffffffff", wf(u"%lx", int32_t{-1})},
      {"ffffffff", wf(u"%lx", int64_t{-1})},
      {"ffffffffffffffff", wf(u"%llx", int64_t{-1})},
      {"-1", wf(u"%d", 0xFFFFFFFFu)},
      {"18446744073709551615", wf(u"%llu", UINT64_MAX)},
      {"-9223372036854775808", wf(u"%I64d", INT64_MIN)},
      {"ABC abc", wf(u"%X %x", 0xABC, 0xABC)},
      {"0xff 0XFF 0", wf(u"%#x %#X %#x", 255, 255, 0)},
      {"10 010 0", wf(u"%o %#o %#o", 8, 8, 0)},
      {"4464 44 -56", wf(u"%hd %hhu %hhd", 70000, 300, 200)},
      {"65", wf(u"%d", 'A')},
      {"5", wf(u"%d", Kind::kStreet)},
      {"1 0", wf(u"%d %d", true, false)},
      {"   -5", wf(u"%*d", 5, -5)},
      {"42   |", wf(u"%*d|", -5, 42)},
      {"0012", wf(u"%.*d", 4, 12)},
  });
}

TEST(WideFormat, EngineFormats) {
  // Zero padding counts digits of the chosen base, so 0x12 under %03X gives 012 and not 018.
  check({
      {"06/001/ABC/000/012.jpg", wf(u"%02d/%03X/%03X/%03X/%03X.%ls", 6, 1, 0xABC, 0, 0x12, u"jpg")},
      {"_a_s.cdt", wf(u"_%x_s.cdt", 10u)},
      {"05:07", wf(u"%02d:%02d", 5, 7)},
      {"ffffffff.cdt", wf(u"%08lx.cdt", uint32_t{0xFFFFFFFF})},
      {"1200 m", wf(u"%li m", 1200)},
      {"12.3 km", wf(u"%0.1lf km", 12.345)},
      {"87.8", wf(u"%.1f", 87.5 + 3 * 0.1)},
      {"width: 16, height: 9", wf(u"width: %d, height: %d", 16, 9)},
      {"Requesting Qnr: 1a2b, 7\n", wf(u"Requesting Qnr: %lx, %u\n", 0x1A2Bu, 7u)},
  });
}

TEST(WideFormat, Floats) {
  const double inf = std::numeric_limits<double>::infinity();
  const double nan = std::numeric_limits<double>::quiet_NaN();
  // %g changes to exponent form below 1e-4 or once the exponent reaches the precision, 6 by
  // default: 100000 has exponent 5 and stays plain, 123456789 has 8 and does not. Zero padding
  // goes between sign and digits, but inf is padded with spaces. 3.0 is 1.5 * 2, hence 1.8P+1 in
  // hexadecimal.
  check({
      {"3.141590", wf(u"%f", 3.14159)},
      {"3.14", wf(u"%.2f", 3.14159)},
      {"3.14", wf(u"%.*f", 2, 3.14159)},
      {"   3.142|3.142   |", wf(u"%8.3f|%-8.3f|", 3.14159, 3.14159)},
      {"-003.142", wf(u"%08.3f", -3.14159)},
      {"+1.000000 1.0", wf(u"%+f %.1f", 1.0, 1.0f)},
      {"-0.000000", wf(u"%f", -0.0)},
      {"2 4", wf(u"%.0f %.0f", 2.5, 3.5)},  // halves go to even, as printf does
      {"3.", wf(u"%#.0f", 3.0)},
      {"1.234568e+04 1.234568E+04", wf(u"%e %E", 12345.678, 12345.678)},
      {"1.e+00", wf(u"%#.0e", 1.0)},
      {"0.0001 1e-05 1E-05", wf(u"%g %g %G", 0.0001, 1e-5, 1e-5)},
      {"1.23457e+08 100000", wf(u"%g %g", 123456789.0, 100000.0)},
      {"0x1p+0 0X1.8P+1", wf(u"%a %A", 1.0, 3.0)},
      {"inf INF -inf nan", wf(u"%f %F %f %f", inf, inf, -inf, nan)},
      {"  inf", wf(u"%05f", inf)},
      {"100000000000000000000.000000", wf(u"%f", 1e20)},
  });
}

TEST(WideFormat, TextsAndCharacters) {
  const GString name(u"Marktplatz");
  const GString none;
  // A typed null pointer prints as (null), whereas a default GString prints as nothing.
  const char16_t* null_wide = nullptr;
  const char* null_narrow = nullptr;
  check({
      {"wide", wf(u"%ls", u"wide")},
      {"narrow \xC3\xA9", wf(u"%s", "narrow \xE9")},  // narrow bytes widen as Latin-1
      {"Marktplatz", wf(u"%s", name)},
      {"[]", wf(u"[%s]", none)},
      {"(null) (null)", wf(u"%s %hs", null_wide, null_narrow)},
      {"ab", wf(u"%.2s", u"abc")},
      {"  abc|abc  |", wf(u"%5s|%-5s|", u"abc", "abc")},
      {"Z \xE2\x98\xBA", wf(u"%c %lc", u'Z', 0x263A)},
      {"  x", wf(u"%3c", 'x')},
      {"100%", wf(u"%d%%", 100)},
      {"\xE2\x82\xAC", wf(u"%S", u"\u20AC")},
  });
}

TEST(WideFormat, MismatchedMissingAndUnknownDirectivesWriteSafely) {
  int target = 0;
  // A directive with an unsuitable or absent argument writes nothing and the text around it is
  // kept; an unknown or unfinished directive is copied as it stands.
  check({
      {"[]", wf(u"[%d]", u"text")},     // a text where a number is wanted
      {"[]", wf(u"[%s]", 5)},           // a number where a text is wanted
      {"[]", wf(u"[%f]", 5)},           // an integer where a double is wanted
      {"1 []", wf(u"%d [%d]", 1)},      // no argument left
      {"[]", wf(u"[%n]", &target)},     // never writes through a pointer
      {"%y %", wf(u"%y %")},            // unknown conversion, format ends after '%'
      {"ab%-5", wf(u"ab%-5")},          // format ends inside a directive
      {"0x0", wf(u"%p", nullptr)},
  });
  EXPECT_EQ(target, 0);
}

TEST(WideFormat, CutsAtCapacityAndReportsFullLength) {
  char16_t buffer[4];
  // The capacity includes the terminator, so 4 leaves room for three units and 1 for none. A
  // returned length equal to or above the capacity tells the caller that the text was cut.
  EXPECT_EQ(wide_format(buffer, 4, u"abcdef"), 6u);
  EXPECT_EQ(std::u16string(buffer), u"abc");
  EXPECT_EQ(wide_format(buffer, 4, u"%10d", 5), 10u);
  EXPECT_EQ(std::u16string(buffer), u"   ");
  EXPECT_EQ(wide_format(buffer, 1, u"xyz"), 3u);
  EXPECT_EQ(buffer[0], u'\0');
  // Measuring only.
  EXPECT_EQ(wide_format(nullptr, 0, u"%s-%d", u"ab", 123), 6u);
  // A huge width is counted, not written.
  EXPECT_EQ(wide_format(buffer, 4, u"%999999999d", 1), 999999999u);
}

TEST(NarrowFormat, SameDirectivesWithNarrowOutput) {
  // %lx prints -1 as eight digits here too, and 0x0141 is reduced to 0x41, the letter A.
  check({
      {"-12 ffffffff", nf("%li %lx", -12, -1)},
      {"1.5 km", nf("%0.1lf km", 1.5)},
      {"A\xE9", nf("%ls", u"\u0141\u00E9")},  // UTF-16 keeps its low byte
      {"x=[2.500000]", nf("%s=[%f]", "x", 2.5)},
  });
}
