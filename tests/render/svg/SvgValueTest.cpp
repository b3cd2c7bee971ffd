// Numbers, colours and transform lists of SVG attribute text.
#include <gtest/gtest.h>

#include <cmath>
#include <string>

#include "render/SvgTestSupport.h"
#include "render/svg/SvgColor.h"
#include "render/svg/SvgNumber.h"
#include "render/svg/SvgTransform.h"

namespace {

using zgeo_test::rgba;

// Text after the number is left for the caller, and `end` shows where it starts. Where no number
// can be read the value is 0 and `end` stays at the start of the text, which tells a failure from
// a real 0.
TEST(SvgNumber, ReadsTheLongestDecimalPrefix) {
  struct Case {
    const char* text;
    double value;
    size_t used;
  };
  // Skipped spaces count as used: two spaces and "-3.5" make 6. An exponent without digits is not
  // taken, so "1e" uses 1 character. "1e400" is used whole but gives 0, not infinity, and "0x10"
  // stops after its zero.
  const Case cases[] = {
      {"12", 12, 2},       {"  -3.5px", -3.5, 6}, {"+4", 4, 2},     {".5", 0.5, 2},    {"1e3", 1000, 3},
      {"1e", 1, 1},        {"1.2.3", 1.2, 3},     {"--5", 0, 0},    {"+-5", 0, 0},     {"", 0, 0},
      {"px", 0, 0},        {"1e400", 0, 5},       {"1e-400", 0, 6}, {"inf", 0, 0},     {"nan", 0, 0},
      {"0x10", 0, 1},
  };
  for (const Case& c : cases) {
    const char* end = nullptr;
    EXPECT_EQ(zcore::svg_number(c.text, &end), c.value) << c.text;
    EXPECT_EQ(static_cast<size_t>(end - c.text), c.used) << c.text;
  }
}

TEST(SvgColor, ReadsHexAndKeywords) {
  struct Case {
    const char* text;
    uint32_t colour;
  };
  // Three hex digits are read as the number 0x000FFF, hence 0, 15, 255. Nine digits saturate to
  // 0xFFFFFFFF, whose low 24 bits are white. Keywords must match exactly, in case and without
  // trailing spaces; text that matches none gives (0, 1, 0), opaque.
  const Case cases[] = {
      {"#ff0000", rgba(255, 0, 0)},
      {"#fff", rgba(0, 15, 255)},  // one number, not expanded
      {"   #00ff80", rgba(0, 255, 128)},
      {"#", rgba(0, 0, 0)},
      {"#123456789", rgba(255, 255, 255)},  // saturates like a 32-bit strtoul
      {"red", rgba(255, 0, 0)},
      {"aliceblue", rgba(240, 248, 255)},
      {"gray", rgba(128, 128, 128)},
      {"grey", rgba(128, 128, 128)},
      {"lightgoldenrodyellow", rgba(250, 250, 210)},
      {"yellowgreen", rgba(154, 205, 50)},
      {"zzzzzzzzzzz", rgba(0, 0, 0, 0)},
      {"Red", rgba(0, 1, 0)},
      {"red ", rgba(0, 1, 0)},
      {"rgb(255,0,0)", rgba(0, 1, 0)},
      {"notacolourname", rgba(0, 1, 0)},
      {"averyveryverylongcolourname", rgba(0, 1, 0)},
      {"", rgba(0, 1, 0)},
  };
  for (const Case& c : cases) EXPECT_EQ(rgba(zcore::parse_svg_color(c.text)), c.colour) << c.text;
}

struct TransformCase {
  const char* text;
  double px, py;  // a point
  double qx, qy;  // where the transform takes it
};

TEST(SvgTransform, AppliesEachFunctionBeforeTheOnesBehindIt) {
  // The rightmost function reaches the point first: "translate(10) scale(2)" takes 1 to 2 and then
  // 12, the reverse order takes 1 to 11 and then 22. For the matrix, x = 1 + 3 + 5 = 9 and y = 2 +
  // 4 + 6 = 12. A function with a wrong argument count is skipped and the scan goes on behind it.
  const TransformCase cases[] = {
      {"translate(10)", 1, 1, 11, 1},
      {"translate(10, 20)", 1, 1, 11, 21},
      {"scale(2)", 1, 3, 2, 6},
      {"scale(2 3)", 1, 1, 2, 3},
      {"rotate(90)", 1, 0, 0, 1},
      {"rotate(90 10 10)", 10, 10, 10, 10},
      {"rotate(90 10 10)", 11, 10, 10, 11},
      {"matrix(1 2 3 4 5 6)", 1, 1, 9, 12},
      {"skewX(45)", 0, 1, 1, 1},
      {"skewY(45)", 1, 0, 1, 1},
      {"translate(10) scale(2)", 1, 1, 12, 2},
      {"scale(2) translate(10)", 1, 1, 22, 2},
      {"  translate( 3 ,4 )rotate(180)", 1, 0, 2, 4},
      {"foo(1) translate(5)", 0, 0, 5, 0},
      // Argument counts a function does not take leave nothing behind.
      {"matrix(1 2 3 4 5)", 1, 1, 1, 1},
      {"rotate(90 10)", 1, 0, 1, 0},
      {"translate()", 1, 1, 1, 1},
      {"scale(1 2 3) translate(5)", 1, 1, 6, 1},
      // A run of number characters is one number.
      {"translate(10-5)", 0, 0, 10, 0},
      // No brackets: the scan ends there; a list without its own brackets
      // takes the next ones.
      {"translate(10", 0, 0, 0, 0},
      {"translate 10) scale(2)", 1, 1, 3, 1},  // the arguments are scale's
  };
  for (const TransformCase& c : cases) {
    agg::trans_affine m;
    zcore::parse_svg_transform(c.text, m);
    double x = c.px, y = c.py;
    m.transform(&x, &y);
    // Rotations go through sine and cosine, which are not exact at 90 degrees, hence the
    // tolerance.
    EXPECT_NEAR(x, c.qx, 1e-9) << c.text;
    EXPECT_NEAR(y, c.qy, 1e-9) << c.text;
  }
}

TEST(SvgTransform, GoesBeforeTheTransformAlreadyThere) {
  agg::trans_affine m = agg::trans_affine_translation(100, 0);
  zcore::parse_svg_transform("scale(2)", m);
  double x = 1, y = 0;
  m.transform(&x, &y);
  // The parsed scale acts first: 1 x 2 + 100 = 102. The other order would give 202.
  EXPECT_EQ(x, 102);
}

TEST(SvgTransform, ArgumentsAreCountedBeyondTheirStore) {
  double args[2] = {};
  const char* after = nullptr;
  const char* text = "matrix (1,2 3 4) tail";
  // Starts at the space before the bracket, which is skipped. All four arguments are counted
  // though just two fit the store, so a caller can tell that there were too many without `args`
  // being overrun.
  EXPECT_EQ(zcore::svg_transform_arguments(text + 6, args, 2, &after), 4);
  EXPECT_EQ(args[0], 1);
  EXPECT_EQ(args[1], 2);
  EXPECT_STREQ(after, " tail");
  // -1 marks a list without its closing or opening bracket, unlike 0, which would be a count.
  EXPECT_EQ(zcore::svg_transform_arguments("(1 2", args, 2, &after), -1);
  EXPECT_EQ(zcore::svg_transform_arguments("1 2)", args, 2, &after), -1);
}

}  // namespace
