// SVG documents rendered into BMP images: the header, the stretch and fit
// rules, alpha, fill and stroke, gradients, and the empty and refused cases.
#include <gtest/gtest.h>

#include <cstring>
#include <string>
#include <vector>

#include "render/SvgTestSupport.h"
#include "common/memory/Mem.h"
#include "common/core/ProcessState.h"
#include "fixtures/SvgCorpus.h"
#include "render/gfx/RenderGlobals.h"
#include "render/svg/SvgToBmp.h"
#include "render/svg/gradient_ingredient.h"

namespace {

using zgeo_test::Bmp;
using zgeo_test::ReadSvg;
using zgeo_test::rgba;

// A clear pixel is zero in its colour bytes too, so comparing with kClear also catches colour left
// behind under an alpha of 0.
const uint32_t kRed = rgba(255, 0, 0), kBlue = rgba(0, 0, 255), kClear = 0;

// For documents that must give an image. A null result is reported but does not stop the test, so
// the tests for refused sizes call the renderer themselves. With `fit` one scale serves both axes
// and the result is centred; without it each axis has its own scale.
std::unique_ptr<Bmp> draw(const std::string& doc, int32_t w, int32_t h, bool fit = false) {
  uint8_t* p = fit ? zcore::render_svg_to_bmp_fit(doc.data(), static_cast<uint32_t>(doc.size()), w, h)
                   : zcore::render_svg_to_bmp(doc.data(), static_cast<uint32_t>(doc.size()), w, h);
  EXPECT_NE(p, nullptr);
  return std::make_unique<Bmp>(p, w, h);
}

// The top byte is widened to unsigned before its shift: a height of -3 is stored as FD FF FF FF,
// and 0xFD << 24 does not fit a signed int.
uint32_t le32(const uint8_t* p) { return p[0] | p[1] << 8 | p[2] << 16 | static_cast<uint32_t>(p[3]) << 24; }

// Every pixel inside [x0, x1) x [y0, y1) is `inside`, every other one clear.
::testing::AssertionResult only_box(const Bmp& bmp, int32_t x0, int32_t y0, int32_t x1, int32_t y1, uint32_t inside) {
  for (int32_t y = 0; y < bmp.height; ++y) {
    for (int32_t x = 0; x < bmp.width; ++x) {
      const bool in = x >= x0 && x < x1 && y >= y0 && y < y1;
      const uint32_t want = in ? inside : kClear;
      // The match is exact, so expected boxes need edges on whole pixels: an antialiased edge
      // pixel would equal neither colour. The first mismatch in row order ends the scan and is the
      // one reported.
      if (bmp.at(x, y) != want)
        return ::testing::AssertionFailure() << "pixel (" << x << ", " << y << ") is " << std::hex << bmp.at(x, y)
                                             << ", expected " << want;
    }
  }
  return ::testing::AssertionSuccess();
}

// The colour table of the gradient that fills a document's first path;
// empty without one.
std::vector<uint32_t> gradient_slots(const std::string& doc) {
  ReadSvg r(doc);
  std::vector<uint32_t> slots;
  if (r.path.path_count() == 0 || !r.path.path_attributes(0).gradient) return slots;
  // Packed like the pixels of a Bmp, so a test can name the slot a pixel must come from without
  // working out the blended colour.
  for (const agg::rgba8& c : r.path.path_attributes(0).gradient->colors) slots.push_back(rgba(c));
  return slots;
}

// The red edge at 12 of 24 units lands on a whole pixel in every size drawn from this document: 8
// at a scale of 16 / 24, 12 at 1, 16 at 32 / 24.
const char* const kLeftHalf =
    "<svg viewBox=\"0 0 24 24\"><rect x=\"0\" y=\"0\" width=\"12\" height=\"24\" fill=\"red\"/></svg>";

TEST(SvgToBmp, WritesA32BitTopDownBmp) {
  const std::unique_ptr<Bmp> bmp = draw("<svg/>", 5, 3);
  const uint8_t* h = bmp->data;
  EXPECT_EQ(h[0], 'B');
  EXPECT_EQ(h[1], 'M');
  // 60 bytes of pixels and 54 of headers make 114. Rows of 4-byte pixels are already multiples of
  // four, so no row padding is counted.
  EXPECT_EQ(le32(h + 2), 5u * 3u * 4u + 54u);
  EXPECT_EQ(le32(h + 6), 0u);
  EXPECT_EQ(le32(h + 10), 54u);
  EXPECT_EQ(le32(h + 14), 40u);
  EXPECT_EQ(le32(h + 18), 5u);
  // A negative height is how BMP marks rows stored from the top down; read as unsigned, -3 is
  // 0xFFFFFFFD.
  EXPECT_EQ(le32(h + 22), static_cast<uint32_t>(-3));
  EXPECT_EQ(h[26] | h[27] << 8, 1);
  EXPECT_EQ(h[28] | h[29] << 8, 32);
  // Compression, image size, resolution and palette counts may all be zero for uncompressed 32-bit
  // pixels.
  for (int i = 30; i < 54; ++i) EXPECT_EQ(h[i], 0) << i;
  EXPECT_EQ(bmp->count_not(kClear), 0);
}

TEST(SvgToBmp, StretchesOrFitsTheViewBox) {
  struct Case {
    int32_t w, h;
    bool fit;
    int32_t x0, y0, x1, y1;  // where the left half of the view box lands
  };
  // The rect is 12 x 24 units. Stretched to 32 x 16 it ends at x = 12 x 32 / 24 = 16. Fitted, both
  // axes take the smaller scale 16 / 24, so the view box is 16 pixels wide, starts at (32 - 16) /
  // 2 = 8, and its left half ends at 16.
  const Case cases[] = {
      {16, 16, false, 0, 0, 8, 16},   // 16 / 24 both ways
      {24, 24, false, 0, 0, 12, 24},
      {32, 16, false, 0, 0, 16, 16},  // x and y scaled independently
      {32, 16, true, 8, 0, 16, 16},   // 16 / 24, centred: offset 8
      {16, 32, true, 0, 8, 8, 24},    // centred vertically
  };
  for (const Case& c : cases) {
    const std::unique_ptr<Bmp> bmp = draw(kLeftHalf, c.w, c.h, c.fit);
    EXPECT_TRUE(only_box(*bmp, c.x0, c.y0, c.x1, c.y1, kRed)) << c.w << "x" << c.h << (c.fit ? " fit" : "");
  }
}

TEST(SvgToBmp, TheViewBoxOriginIsSubtractedAfterScaling) {
  // 12 .. 24 at 16 / 24 is 8 .. 16, moved by -12 pixels (not -12 x 16 / 24).
  const std::unique_ptr<Bmp> bmp =
      draw("<svg viewBox=\"12 0 24 24\"><rect x=\"12\" width=\"12\" height=\"24\" fill=\"red\"/></svg>", 16, 16);
  // 8 .. 16 less 12 is -4 .. 4, and the part left of 0 is cut off. Scaling the origin too would
  // subtract 8 and give 0 .. 8.
  EXPECT_TRUE(only_box(*bmp, 0, 0, 4, 16, kRed));
}

TEST(SvgToBmp, OpacitiesBecomeAlpha) {
  struct Case {
    const char* body;
    uint32_t colour;
  };
  // Opacities are held to 0 .. 1, so 3 counts as 1 and -1 as 0; 0.5 x 255 = 127.5 rounds up to
  // 128. The colour parser gives the z keyword alpha 0: as a fill it turns opaque black because
  // the fill opacity replaces that alpha, as a stroke it stays invisible.
  const Case cases[] = {
      {"<rect width=\"24\" height=\"24\" fill=\"red\" fill-opacity=\"0.5\"/>", rgba(255, 0, 0, 128)},
      {"<rect width=\"24\" height=\"24\" fill=\"red\" fill-opacity=\"3\"/>", kRed},
      {"<rect width=\"24\" height=\"24\" fill=\"red\" fill-opacity=\"-1\"/>", kClear},
      {"<line x1=\"-2\" y1=\"12\" x2=\"26\" y2=\"12\" stroke=\"blue\" stroke-width=\"48\" stroke-opacity=\"0.5\"/>",
       rgba(0, 0, 255, 128)},
      // The fill alpha comes from the fill opacity; the stroke keeps its own.
      {"<rect width=\"24\" height=\"24\" fill=\"zzzzzzzzzzz\"/>", rgba(0, 0, 0)},
      {"<rect width=\"24\" height=\"24\" fill=\"none\" stroke=\"zzzzzzzzzzz\" stroke-width=\"30\"/>", kClear},
  };
  for (const Case& c : cases) {
    const std::unique_ptr<Bmp> bmp = draw(std::string("<svg viewBox=\"0 0 24 24\">") + c.body + "</svg>", 8, 8);
    // Red at alpha 128 still reads 255 in its red byte: the pixels are not premultiplied by their
    // alpha.
    EXPECT_TRUE(only_box(*bmp, 0, 0, 8, 8, c.colour)) << c.body;
  }
}

TEST(SvgToBmp, FillsFirstThenStrokes) {
  const std::unique_ptr<Bmp> bmp = draw(
      "<svg viewBox=\"0 0 24 24\"><rect x=\"4\" y=\"4\" width=\"16\" height=\"16\" fill=\"red\" stroke=\"blue\""
      " stroke-width=\"4\"/></svg>",
      24, 24);
  EXPECT_EQ(bmp->at(12, 12), kRed);
  // The stroke is centred on the edge at x = 4 and covers 2 .. 6. Pixel 4 lies inside the filled
  // area too, so it is blue only if the stroke is painted after the fill; pixel 3 lies outside the
  // fill.
  EXPECT_EQ(bmp->at(4, 12), kBlue);
  EXPECT_EQ(bmp->at(3, 12), kBlue);
  EXPECT_EQ(bmp->at(12, 19), kBlue);
  EXPECT_EQ(bmp->at(1, 12), kClear);
  // The outer edge of the stroke is at 20 + 2 = 22, so pixel 22 is the first one beyond it.
  EXPECT_EQ(bmp->at(22, 22), kClear);
}

TEST(SvgToBmp, FillRules) {
  // Both squares run in the same direction, so the inner one has winding number 2: nonzero fills
  // it, while evenodd leaves a hole from 6 to 18.
  const std::string squares = "d=\"M0 0H24V24H0Z M6 6H18V18H6Z\"";
  const std::unique_ptr<Bmp> nonzero = draw("<svg viewBox=\"0 0 24 24\"><path fill=\"red\" " + squares + "/></svg>", 24, 24);
  EXPECT_TRUE(only_box(*nonzero, 0, 0, 24, 24, kRed));
  const std::unique_ptr<Bmp> evenodd =
      draw("<svg viewBox=\"0 0 24 24\"><path fill=\"red\" fill-rule=\"evenodd\" " + squares + "/></svg>", 24, 24);
  EXPECT_EQ(evenodd->at(12, 12), kClear);
  EXPECT_EQ(evenodd->at(2, 12), kRed);
}

TEST(SvgToBmp, AGradientDoesNotFollowTheGroupTransform) {
  const std::string doc =
      "<svg viewBox=\"0 0 24 24\"><linearGradient id=\"g\" x1=\"0\" x2=\"24\">"
      "<stop offset=\"0\" stop-color=\"red\"/><stop offset=\"1\" stop-color=\"blue\"/></linearGradient>"
      "<g transform=\"translate(12 0)\"><rect width=\"12\" height=\"24\" fill=\"url(#g)\"/></g></svg>";
  // Expected colours come from the parsed table, so the test checks which slot a pixel takes, not
  // how the slots were blended. The size is asserted before the table is indexed.
  const std::vector<uint32_t> slots = gradient_slots(doc);
  ASSERT_EQ(slots.size(), 101u);
  const std::unique_ptr<Bmp> bmp = draw(doc, 24, 24);
  EXPECT_EQ(bmp->at(11, 5), kClear);
  // The shape moved by 12; its gradient did not: pixel centre 12.5 is at
  // parameter 52 (2 had the gradient moved with the shape), 23.5 at 97.
  EXPECT_EQ(bmp->at(12, 5), slots[52]);
  // 23.5 / 24 x 100 = 97.9, cut down to 97. The gradient runs along x alone, so a different row
  // makes no difference.
  EXPECT_EQ(bmp->at(23, 20), slots[97]);
}

TEST(SvgToBmp, RadialGradientsRunFromTheCentre) {
  const std::string doc =
      "<svg viewBox=\"0 0 24 24\"><radialGradient id=\"g\" cx=\"12\" cy=\"12\" r=\"12\">"
      "<stop offset=\"0\" stop-color=\"white\"/><stop offset=\"1\" stop-color=\"navy\"/></radialGradient>"
      "<rect width=\"24\" height=\"24\" fill=\"url(#g)\"/></svg>";
  const std::vector<uint32_t> slots = gradient_slots(doc);
  ASSERT_EQ(slots.size(), 101u);
  const std::unique_ptr<Bmp> bmp = draw(doc, 24, 24);
  // The centre of this pixel is (11.5, 11.5), a distance of 0.707 from (12, 12); 0.707 / 12 x 100
  // = 5.9, cut down to 5.
  EXPECT_EQ(bmp->at(11, 11), slots[5]);
  // Beyond the radius the last slot drawn (99) holds.
  EXPECT_EQ(bmp->at(0, 0), slots[99]);
  // This corner is as far from the centre as (0, 0), so slot 99 must already hold the end colour
  // itself.
  EXPECT_EQ(bmp->at(23, 0), rgba(0, 0, 128));
}

TEST(SvgToBmp, GradientFillOpacityScalesEverySlot) {
  const std::unique_ptr<Bmp> bmp = draw(
      "<svg viewBox=\"0 0 24 24\"><linearGradient id=\"g\"><stop offset=\"0\" stop-color=\"red\"/>"
      "<stop offset=\"1\" stop-color=\"lime\"/></linearGradient>"
      "<rect width=\"24\" height=\"24\" fill=\"url(#g)\" fill-opacity=\"0.5\"/></svg>",
      8, 8);
  // Only the alpha in the top byte is compared, since the colour changes from red to lime.
  for (int32_t x = 0; x < 8; ++x) EXPECT_EQ(bmp->at(x, 3) >> 24, 128u) << x;
}

TEST(SvgToBmp, GradientsWithoutColoursOrExtentDrawSafely) {
  // Never defined, or closed without stops: not drawn.
  EXPECT_EQ(draw("<svg viewBox=\"0 0 24 24\"><rect width=\"24\" height=\"24\" fill=\"url(#none)\"/></svg>", 8, 8)
                ->count_not(kClear),
            0);
  EXPECT_EQ(draw("<svg viewBox=\"0 0 24 24\"><linearGradient id=\"g\"/>"
                 "<rect width=\"24\" height=\"24\" fill=\"url(#g)\"/></svg>",
                 8, 8)
                ->count_not(kClear),
            0);
  // A radius of 0 shows the last colour.
  const std::unique_ptr<Bmp> dot = draw(
      "<svg viewBox=\"0 0 24 24\"><radialGradient id=\"g\" r=\"0\"><stop offset=\"0\" stop-color=\"red\"/>"
      "<stop offset=\"1\" stop-color=\"blue\"/></radialGradient><rect width=\"24\" height=\"24\" fill=\"url(#g)\"/>"
      "</svg>",
      8, 8);
  // With no radius to divide the distance by, the whole shape takes one colour, the pixels at the
  // centre included.
  EXPECT_TRUE(only_box(*dot, 0, 0, 8, 8, kBlue));
  // A tiny radius far from most pixels stays within the table.
  const std::unique_ptr<Bmp> tiny = draw(
      "<svg viewBox=\"0 0 24 24\"><radialGradient id=\"g\" cx=\"1\" cy=\"1\" r=\"1e-9\"><stop offset=\"0\" "
      "stop-color=\"red\"/><stop offset=\"1\" stop-color=\"blue\"/></radialGradient>"
      "<rect width=\"24\" height=\"24\" fill=\"url(#g)\"/></svg>",
      8, 8);
  // This pixel is about 30 units from the centre; divided by 1e-9 and scaled by 100 that is near
  // 3e12, too large for a 32-bit index, so the limit has to be applied before the table is read.
  EXPECT_EQ(tiny->at(7, 7), kBlue);
}

TEST(SvgToBmp, AShapeWithoutVerticesDrawsNothing) {
  // The empty rect's path starts where the next one does; only the second
  // (half transparent) fill may reach the pixels.
  const std::unique_ptr<Bmp> bmp = draw(
      "<svg viewBox=\"0 0 24 24\"><rect width=\"-5\" height=\"24\" fill=\"red\"/>"
      "<rect width=\"24\" height=\"24\" fill=\"blue\" fill-opacity=\"0.5\"/></svg>",
      8, 8);
  // Exactly 128 also rules out overlap: red underneath, or the blue rect filled twice, would raise
  // the alpha.
  EXPECT_TRUE(only_box(*bmp, 0, 0, 8, 8, rgba(0, 0, 255, 128)));
}

TEST(SvgToBmp, WithoutAViewBoxTheBoundingBoxCounts) {
  // x = x1 and w = x2 (the maximum, not the extent).
  const std::unique_ptr<Bmp> bmp = draw("<svg><path fill=\"red\" d=\"M5 5H10V10H5Z\"/></svg>", 20, 20);
  // The box runs from 5 to 10, so the scale is 20 / 10 = 2 and the origin 5: 5 x 2 - 5 = 5 and 10
  // x 2 - 5 = 15. Using the extent of 5 as the width would double the scale.
  EXPECT_TRUE(only_box(*bmp, 5, 5, 15, 15, kRed));
  const std::unique_ptr<Bmp> commas =
      draw("<svg viewBox=\"0,0,24,24\"><path fill=\"red\" d=\"M0 0H10V10H0Z\"/></svg>", 20, 20);
  // A view box written with commas counts as none: the bounding box gives a scale of 20 / 10 and
  // the path fills the image. With 24 units across it would end at 8.3.
  EXPECT_TRUE(only_box(*commas, 0, 0, 20, 20, kRed));
}

TEST(SvgToBmp, NothingToDrawGivesATransparentImage) {
  const char* const docs[] = {
      "<svg/>",
      "garbage",
      "",
      // A width alone leaves a height of 0: no finite scale.
      "<svg width=\"24\"><rect width=\"5\" height=\"5\" fill=\"red\"/></svg>",
      "<svg viewBox=\"0 0 24 24\"><path d=\"M0 0\"/></svg>",
  };
  // draw() also expects a non-null image, so text that is not SVG at all must still give a
  // full-sized clear one, not a refusal.
  for (const char* doc : docs) EXPECT_EQ(draw(doc, 6, 6)->count_not(kClear), 0) << doc;
}

TEST(SvgToBmp, RefusesSizesItCannotHold) {
  const char* doc = kLeftHalf;
  const auto n = static_cast<uint32_t>(std::strlen(doc));
  EXPECT_EQ(zcore::render_svg_to_bmp(doc, n, 0, 16), nullptr);
  EXPECT_EQ(zcore::render_svg_to_bmp(doc, n, 16, -1), nullptr);
  EXPECT_EQ(zcore::render_svg_to_bmp_fit(doc, n, -16, 16), nullptr);
  // A height of 1 keeps the byte count as low as this width allows, leaving the edge limit as the
  // thing tested.
  EXPECT_EQ(zcore::render_svg_to_bmp(doc, n, zcore::kMaxSvgBitmapEdge + 1, 1), nullptr);
  // 65536 x 16384 x 4 + 54 does not fit 32 bits.
  EXPECT_EQ(zcore::render_svg_to_bmp(doc, n, 65536, 16384), nullptr);
  // 32768 x 32768 x 4 is 2^32 as well. Wrapped to 32 bits the total would be just 54, room for the
  // headers and not one pixel.
  EXPECT_EQ(zcore::render_svg_to_bmp_fit(doc, n, 32768, 32768), nullptr);
}

TEST(SvgToBmp, NoMemoryForTheImageGivesNull) {
  const char* doc = kLeftHalf;
  // Stays in force until the end of the test, so it must be declared before the render call.
  zcore::ScopedAllocFailure fail(0, 1);
  EXPECT_EQ(zcore::render_svg_to_bmp(doc, static_cast<uint32_t>(std::strlen(doc)), 16, 16), nullptr);
}

TEST(SvgToBmp, ReadsOnlyTheBytesGiven) {
  // No terminator after the document.
  const std::string text = kLeftHalf;
  // The vector holds the characters alone, whereas a std::string keeps a zero behind them that
  // would hide a read past the end.
  std::vector<char> bytes(text.begin(), text.end());
  uint8_t* p = zcore::render_svg_to_bmp(bytes.data(), static_cast<uint32_t>(bytes.size()), 16, 16);
  // Stops here on null, before Bmp is built on the pointer and its pixels are read.
  ASSERT_NE(p, nullptr);
  Bmp bmp(p, 16, 16);
  EXPECT_TRUE(only_box(bmp, 0, 0, 8, 16, kRed));
}

TEST(SvgToBmp, TheSharedRasteriserDrawsTheSame) {
  const zgeo_fixtures::SvgDocument& pin = zgeo_fixtures::kSvgPin;
  // Drawn before this test sets up the render globals; the second image is drawn between their
  // setup and release, and the two must agree byte for byte, headers included.
  const std::unique_ptr<Bmp> alone = draw(pin.text, 30, 30);
  zcore::reset_process_state();
  ASSERT_EQ(zcore::init_render_globals(), 0u);
  const std::unique_ptr<Bmp> shared = draw(pin.text, 30, 30);
  zcore::release_render_globals();
  EXPECT_EQ(std::memcmp(alone->data, shared->data, 54 + 30 * 30 * 4), 0);
  // Two blank images would also be equal, so over 300 of the 900 pixels must have been drawn.
  EXPECT_GT(alone->count_not(kClear), 300);
}

}  // namespace
