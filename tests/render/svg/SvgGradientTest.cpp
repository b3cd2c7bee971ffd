// SVG gradients: ids and their keys, matrices, stops and the 101-slot
// colour table.
#include <gtest/gtest.h>

#include <string>

#include "render/SvgTestSupport.h"
#include <agg_span_gradient.h>

#include "render/svg/gradient_ingredient.h"

namespace {

using zgeo_test::ReadSvg;
using zgeo_test::rgba;

// The gradient a document's first path is filled with.
const zcore::gradient_ingredient& fill_of_first_path(const ReadSvg& r) {
  // The checks are EXPECT because ASSERT works only in a function that returns void. Callers keep
  // the reader in a named variable while they use the reference, since the gradient is reached
  // through that reader's path.
  EXPECT_GE(r.path.path_count(), 1u);
  const zcore::gradient_ingredient* g = r.path.path_attributes(0).gradient;
  EXPECT_NE(g, nullptr);
  return *g;
}

// The gradient passed in must have the id g, because the path added behind it asks for url(#g).
// The path is a single move: these tests look at its attributes and draw nothing.
std::string with_gradient(const std::string& gradient) {
  return "<svg viewBox=\"0 0 24 24\">" + gradient + "<path d=\"M0 0\" fill=\"url(#g)\"/></svg>";
}

// Characters 1 to 4 fill the first word and 5 to 8 the second, lowest byte first. From the ninth
// on they are XORed in again from the first byte. For "abc" the key is 0x00636261, 0; for
// "abcdefghX" the first byte is 0x61 ^ 0x58 = 0x39.
TEST(SvgGradientKey, FoldsTheIdIntoEightBytes) {
  const char* abc = "abc";
  EXPECT_EQ(zcore::gradient_key(abc), (zcore::SimpleHashTable::Key{'a' | 'b' << 8 | 'c' << 16, 0}));
  const char* nine = "abcdefghX";
  EXPECT_EQ(zcore::gradient_key(nine), (zcore::SimpleHashTable::Key{('a' ^ 'X') | 'b' << 8 | 'c' << 16 | 'd' << 24,
                                                                      'e' | 'f' << 8 | 'g' << 16 | 'h' << 24}));
  // Only the first 64 characters count.
  const std::string a64(64, 'a'), b = a64 + "b";
  // With 64 equal characters each of the eight bytes takes eight copies, and an even number of
  // XORs cancels to 0. A 65th character that counted would leave 0x62 in the first byte.
  const char* p64 = a64.c_str();
  const char* p65 = b.c_str();
  EXPECT_EQ(zcore::gradient_key(p64), zcore::gradient_key(p65));
  EXPECT_EQ(zcore::gradient_key(p64), (zcore::SimpleHashTable::Key{0, 0}));
}

// The two ids differ only in having their first and ninth characters swapped. XOR gives the same
// byte either way, so the keys are equal and the path gets the gradient defined under the other
// id.
TEST(SvgGradientKey, IdsOfEqualKeysShareOneGradient) {
  ReadSvg r(
      "<svg><linearGradient id=\"abcdefghX\"><stop offset=\"0\" stop-color=\"red\"/></linearGradient>"
      "<path d=\"M0 0\" fill=\"url(#Xbcdefgha)\"/></svg>");
  EXPECT_EQ(r.path.gradient("abcdefghX"), r.path.gradient("Xbcdefgha"));
  const zcore::gradient_ingredient& g = fill_of_first_path(r);
  EXPECT_EQ(&g, r.path.gradient("abcdefghX"));
  EXPECT_EQ(rgba(g.colors[0]), rgba(255, 0, 0));
}

// The path is given its gradient when the reference is read, before any stop is known. The
// definition must then fill that same object and not a new one, or the path would keep an
// undrawable gradient.
TEST(SvgGradient, AReferenceMayComeBeforeTheDefinition) {
  ReadSvg r(
      "<svg><path d=\"M0 0\" fill=\"url(#later)\"/>"
      "<radialGradient id=\"later\"><stop offset=\"0\" stop-color=\"blue\"/></radialGradient></svg>");
  const zcore::gradient_ingredient& g = fill_of_first_path(r);
  EXPECT_EQ(g.function, zcore::radial_gradient_function());
  EXPECT_TRUE(g.drawable());
  // A single stop at offset 0 colours the table through to its last slot.
  EXPECT_EQ(rgba(g.colors[100]), rgba(0, 0, 255));
  EXPECT_EQ(r.path.path_attributes(0).fill_flag, 1);
}

// A reference alone already makes a gradient, so the path's pointer is never null here. What tells
// a missing definition apart is drawable(), and a count of -1 where no stop was read.
TEST(SvgGradient, UndefinedOrEmptyOnesCannotBeDrawn) {
  ReadSvg missing("<svg><path d=\"M0 0\" fill=\"url(#nowhere)\"/></svg>");
  EXPECT_FALSE(fill_of_first_path(missing).drawable());
  EXPECT_EQ(fill_of_first_path(missing).count, -1);
  // A definition without stops is no better than none: the gradient exists but has no colours to
  // draw with.
  ReadSvg empty(with_gradient("<linearGradient id=\"g\"></linearGradient>"));
  EXPECT_FALSE(fill_of_first_path(empty).drawable());
  // An id without ")" runs to the end of the value; "url" alone is the empty id.
  ReadSvg open("<svg><linearGradient id=\"g\"><stop offset=\"0\"/></linearGradient>"
               "<path d=\"M0 0\" fill=\"url(#g\"/><path d=\"M0 0\" fill=\"url\"/></svg>");
  EXPECT_TRUE(fill_of_first_path(open).drawable());
  EXPECT_EQ(open.path.path_attributes(1).gradient, open.path.gradient(""));
}

// The matrix leads from gradient space, where the parameter runs from 0 to 100 along x, to the
// document. The vector from (10, 10) to (10, 60) is 50 long and points down, so the matrix scales
// by 0.5, turns by 90 degrees and moves by (10, 10). Parameter 0 lands on the start and 100 on the
// end.
TEST(SvgGradient, LinearMatrixMapsTheParameterOntoTheVector) {
  ReadSvg r(with_gradient("<linearGradient id=\"g\" x1=\"10\" y1=\"10\" x2=\"10\" y2=\"60\"/>"));
  const zcore::gradient_ingredient& g = fill_of_first_path(r);
  EXPECT_EQ(g.function, zcore::linear_gradient_function());
  double x = 0, y = 0;
  g.matrix.transform(&x, &y);
  EXPECT_NEAR(x, 10, 1e-12);
  EXPECT_NEAR(y, 10, 1e-12);
  x = 100, y = 0;
  g.matrix.transform(&x, &y);
  EXPECT_NEAR(x, 10, 1e-12);
  EXPECT_NEAR(y, 60, 1e-12);
}

// In each case p is a point in gradient space and q is where the gradient's matrix must put it.
TEST(SvgGradient, DefaultsAndTheGradientTransform) {
  struct Case {
    const char* gradient;
    double px, py, qx, qy;
  };
  // For a radial gradient 100 units are one radius: with cy = 10 and r = 8, (0, 100) goes to y =
  // 10 + 8 = 18. With x2 = 100 the linear geometry changes nothing, so the transform stands alone:
  // 10 * 2 + 5 = 25. A matrix of five numbers is dropped as a whole, and 10 stays 10.
  const Case cases[] = {
      // Linear 0, 0 to 1, 0: parameter 100 is x = 1.
      {"<linearGradient id=\"g\"/>", 100, 0, 1, 0},
      // Radial around (0.5, 0.5) with radius 0.5.
      {"<radialGradient id=\"g\"/>", 100, 0, 1, 0.5},
      {"<radialGradient id=\"g\" cx=\"12\" cy=\"10\" r=\"8\"/>", 0, 100, 12, 18},
      // The gradient transform applies after the geometry.
      {"<linearGradient id=\"g\" x2=\"100\" gradientTransform=\"matrix(2 0 0 2 5 5)\"/>", 10, 0, 25, 5},
      // Only a matrix is read.
      {"<linearGradient id=\"g\" x2=\"100\" gradientTransform=\"translate(5)\"/>", 10, 0, 10, 0},
      {"<linearGradient id=\"g\" x2=\"100\" gradientTransform=\"matrix(2 0 0 2 5)\"/>", 10, 0, 10, 0},
  };
  for (const Case& c : cases) {
    ReadSvg r(with_gradient(c.gradient));
    const zcore::gradient_ingredient& g = fill_of_first_path(r);
    double x = c.px, y = c.py;
    g.matrix.transform(&x, &y);
    EXPECT_NEAR(x, c.qx, 1e-12) << c.gradient;
    EXPECT_NEAR(y, c.qy, 1e-12) << c.gradient;
  }
}

// The units occupy the low two bits of flags, 1 for the bounding box and 0 for user space. The
// mask keeps the test independent of the other bits.
TEST(SvgGradient, UnitsAreStored) {
  ReadSvg box(with_gradient("<linearGradient id=\"g\" gradientUnits=\"objectBoundingBox\"/>"));
  EXPECT_EQ(fill_of_first_path(box).flags & 3, 1u);
  ReadSvg user(with_gradient("<linearGradient id=\"g\" gradientUnits=\"userSpaceOnUse\"/>"));
  EXPECT_EQ(fill_of_first_path(user).flags & 3, 0u);
}

// Offset 0 is slot 0 and offset 1 is slot 99. At slot 50 red is 255 + (-255 * 129 >> 8) = 255 -
// 129 = 126, while blue is 255 * 129 >> 8 = 128. The shift rounds towards minus infinity, so a
// falling channel loses up to one step more than a rising one gains.
TEST(SvgGradientStops, InterpolateTheSlotsBetweenThem) {
  ReadSvg r(with_gradient(
      "<linearGradient id=\"g\"><stop offset=\"0\" stop-color=\"#ff0000\"/>"
      "<stop offset=\"1\" stop-color=\"#0000ff\"/></linearGradient>"));
  const zcore::gradient_ingredient& g = fill_of_first_path(r);
  ASSERT_TRUE(g.drawable());
  EXPECT_EQ(rgba(g.colors[0]), rgba(255, 0, 0));
  // Slot 50 of 0 .. 99: weight (50 / 99 * 256 + 0.5) = 129, shifts rounding down.
  EXPECT_EQ(rgba(g.colors[50]), rgba(126, 0, 128));
  // No offset reaches slot 100 itself; it repeats the colour of the last stop.
  EXPECT_EQ(rgba(g.colors[99]), rgba(0, 0, 255));
  EXPECT_EQ(rgba(g.colors[100]), rgba(0, 0, 255));
}

// The weights count from the previous stop's slot to this one's, here over 49 steps.
TEST(SvgGradientStops, AHalfwayStopFillsUpToSlot49) {
  ReadSvg r(with_gradient(
      "<linearGradient id=\"g\"><stop offset=\"0\" stop-color=\"#000000\"/>"
      "<stop offset=\"0.5\" stop-color=\"#c80064\"/></linearGradient>"));
  const zcore::gradient_ingredient& g = fill_of_first_path(r);
  EXPECT_EQ(rgba(g.colors[0]), rgba(0, 0, 0));
  // Slot 1: weight 1 / 49 * 256 + 0.5 = 5; 200 * 5 >> 8 = 3, 100 * 5 >> 8 = 1.
  EXPECT_EQ(rgba(g.colors[1]), rgba(3, 0, 1));
  // The weight is 48 / 49 * 256 + 0.5 = 251, which gives 200 * 251 >> 8 = 196 and 100 * 251 >> 8 =
  // 98.
  EXPECT_EQ(rgba(g.colors[48]), rgba(196, 0, 98));
  // The slots behind the last stop take its colour unchanged, so a lookup beyond offset 0.5 finds
  // a defined value.
  for (int i = 49; i <= 100; ++i) EXPECT_EQ(rgba(g.colors[i]), rgba(200, 0, 100)) << i;
}

// Slot 0 is read because the stops sit at offset 0, where their colour is stored without any
// blending.
TEST(SvgGradientStops, StyleColourCountsOnlyAsTheLastDeclaration) {
  struct Case {
    const char* stop;
    uint32_t colour;
  };
  // In the second case the colour is still last despite the blanks round its colon and the
  // semicolon behind it. In the third another declaration follows, and the stop falls back to
  // black. An empty style leaves the stop-color attribute in force.
  const Case cases[] = {
      {"<stop offset=\"0\" style=\"stop-color:#00ff00\"/>", rgba(0, 255, 0)},
      {"<stop offset=\"0\" style=\"stop-opacity:1; stop-color : lime ;\"/>", rgba(0, 255, 0)},
      {"<stop offset=\"0\" style=\"stop-color:#00ff00;stop-opacity:1\"/>", rgba(0, 0, 0)},
      {"<stop offset=\"0\" stop-color=\"red\" style=\"\"/>", rgba(255, 0, 0)},
      // Without any colour a stop is opaque black.
      {"<stop offset=\"0\"/>", rgba(0, 0, 0)},
      {"<stop offset=\"0\" stop-color=\"rgb(1,2,3)\"/>", rgba(0, 1, 0)},
  };
  for (const Case& c : cases) {
    ReadSvg r(with_gradient(std::string("<linearGradient id=\"g\">") + c.stop + "</linearGradient>"));
    EXPECT_EQ(rgba(fill_of_first_path(r).colors[0]), c.colour) << c.stop;
  }
}

// The stops land on slot 0 (red), slot 49 (lime), slot 49 again (blue, as 0.2 lies before it) and
// slot 99 (white). Lime is therefore gone from slot 49.
TEST(SvgGradientStops, OffsetsStayInsideTheTable) {
  // Beyond 1 is 1, below 0 is 0, and a stop at or before the last slot
  // written overwrites that slot instead of extrapolating past it.
  ReadSvg r(with_gradient(
      "<linearGradient id=\"g\"><stop offset=\"-3\" stop-color=\"red\"/>"
      "<stop offset=\"0.5\" stop-color=\"lime\"/><stop offset=\"0.2\" stop-color=\"blue\"/>"
      "<stop offset=\"7\" stop-color=\"white\"/></linearGradient>"));
  const zcore::gradient_ingredient& g = fill_of_first_path(r);
  ASSERT_TRUE(g.drawable());
  EXPECT_EQ(rgba(g.colors[0]), rgba(255, 0, 0));
  EXPECT_EQ(rgba(g.colors[49]), rgba(0, 0, 255));
  EXPECT_EQ(rgba(g.colors[99]), rgba(255, 255, 255));
  EXPECT_EQ(rgba(g.colors[100]), rgba(255, 255, 255));
}

// The function is replaced together with the stops: a linear gradient becomes radial. The path
// after both definitions sees only the second, whose last colour, lime from offset 0.3 on, fills
// the table to its end.
TEST(SvgGradientStops, ARedefinitionStartsAfresh) {
  // Added to the first table, the second gradient's stops would run past slot 100.
  ReadSvg r(with_gradient(
      "<linearGradient id=\"g\"><stop offset=\"0\" stop-color=\"red\"/><stop offset=\"1\" stop-color=\"red\"/>"
      "</linearGradient>"
      "<radialGradient id=\"g\"><stop offset=\"0\" stop-color=\"blue\"/><stop offset=\"0.3\" stop-color=\"lime\"/>"
      "</radialGradient>"));
  const zcore::gradient_ingredient& g = fill_of_first_path(r);
  EXPECT_EQ(g.function, zcore::radial_gradient_function());
  EXPECT_EQ(rgba(g.colors[0]), rgba(0, 0, 255));
  EXPECT_EQ(rgba(g.colors[100]), rgba(0, 255, 0));
}

// The group inside the gradient is passed over, but the stop within it is still read.
TEST(SvgGradientStops, OnlyStopsCountInsideAGradient) {
  ReadSvg r(
      "<svg><linearGradient id=\"g\"><path d=\"M0 0\"/><g fill=\"red\"><stop offset=\"0\" stop-color=\"lime\"/></g>"
      "</linearGradient><path d=\"M0 0\" fill=\"url(#g)\"/></svg>");
  // Only the outer path counts. Were the inner one added, it would be the first path, and the
  // check of the gradient below would look at the wrong one.
  ASSERT_EQ(r.path.path_count(), 1u);
  EXPECT_EQ(rgba(fill_of_first_path(r).colors[0]), rgba(0, 255, 0));
  // The ignored group must not leave its attributes on the stack.
  EXPECT_EQ(r.path.attribute_depth(), 0u);
}

// Neither the gradient nor the svg element is closed, so the parse fails. The slots behind the
// stop must be filled all the same, because the path already points at this gradient and may be
// drawn after an error.
TEST(SvgGradientStops, AnUnterminatedGradientIsStillFilled) {
  ReadSvg r("<svg><path d=\"M0 0\" fill=\"url(#g)\"/><linearGradient id=\"g\"><stop offset=\"0.3\" stop-color=\"red\"/>");
  EXPECT_EQ(r.result, zcore::svg_parser::kXmlError);
  const zcore::gradient_ingredient& g = fill_of_first_path(r);
  EXPECT_TRUE(g.drawable());
  EXPECT_EQ(rgba(g.colors[100]), rgba(255, 0, 0));
}

// The third argument is the upper limit, and answers are held to 0 .. limit because they select a
// colour. The linear function ignores y, as the 123 shows.
TEST(SvgGradientFunctions, AnswerWithinTheirRangeForAnyPosition) {
  const zcore::gradient_polymorphic_wrapper* linear = zcore::linear_gradient_function();
  const zcore::gradient_polymorphic_wrapper* radial = zcore::radial_gradient_function();
  EXPECT_EQ(linear->calculate(800, 123, 1600), 800);
  EXPECT_EQ(linear->calculate(-5, 0, 1600), 0);
  EXPECT_EQ(linear->calculate(2000000000, 0, 1600), 1600);
  // AGG's own answers where they fit an int, however approximate its root.
  EXPECT_EQ(radial->calculate(300, 400, 1600), agg::gradient_radial::calculate(300, 400, 1600));
  // The squares add up to 2000000, whose root of about 1414 still lies below the limit of 1600, so
  // the comparison sees AGG's value and not the limit.
  EXPECT_EQ(radial->calculate(1000, 1000, 1600), agg::gradient_radial::calculate(1000, 1000, 1600));
  EXPECT_NEAR(radial->calculate(300, 400, 1600), 500, 1);
  // Here the sum of the squares is 2e18, far beyond a 32-bit int, and the limit must come out all
  // the same. In the next case 40000 squared, 1.6e9, still fits; the root is simply larger than
  // 1600.
  EXPECT_EQ(radial->calculate(-1000000000, 1000000000, 1600), 1600);
  EXPECT_EQ(radial->calculate(40000, 0, 1600), 1600);
}

}  // namespace
