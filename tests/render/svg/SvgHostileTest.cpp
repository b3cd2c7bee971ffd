// Hostile SVG documents end with an error status within bounded work: deep
// nesting, entity expansion, unterminated text, huge numbers, and more
// vertices, paths or gradients than a document may have.
#include <gtest/gtest.h>

#include <string>

#include "render/SvgTestSupport.h"
#include "common/memory/Mem.h"
#include "fixtures/SvgCorpus.h"
#include "render/svg/SvgToBmp.h"

namespace {

using zgeo_test::Bmp;
using zgeo_test::ReadSvg;
using zcore::svg_parser;
using zcore::svg_path_renderer;

// Reserving the full size first matters because some documents here run to several megabytes.
std::string repeat(const std::string& s, uint32_t n) {
  std::string out;
  out.reserve(s.size() * n);
  for (uint32_t i = 0; i < n; ++i) out += s;
  return out;
}

// Renders at 16 x 16; the image must come back whatever the document.
void renders(const std::string& doc) {
  // The length is passed explicitly, since callers also hand over documents cut at an arbitrary
  // byte. The ASSERTs leave only this function, not the test that called it.
  uint8_t* p = zcore::render_svg_to_bmp(doc.data(), static_cast<uint32_t>(doc.size()), 16, 16);
  ASSERT_NE(p, nullptr);
  // The caller owns the bitmap and gives it back through mem_free, once for each of the two ways
  // of rendering.
  zcore::mem_free(&p);
  p = zcore::render_svg_to_bmp_fit(doc.data(), static_cast<uint32_t>(doc.size()), 20, 12);
  ASSERT_NE(p, nullptr);
  zcore::mem_free(&p);
}

TEST(SvgHostile, NestingDeeperThanTheLimitIsRefused) {
  // The svg element is level 1.
  const uint32_t inner = svg_parser::kMaxDepth - 1;
  // The path follows the closing tags on purpose. Inside the innermost group it would itself be
  // one level too deep.
  const std::string deepest =
      "<svg>" + repeat("<g>", inner) + repeat("</g>", inner) + "<path d=\"M0 0L1 1\"/></svg>";
  EXPECT_EQ(ReadSvg(deepest).result, svg_parser::kParsed);
  // One group more is refused. These groups carry an attribute, so that the check of the attribute
  // stack below sees it limited along with the nesting.
  const std::string too_deep = "<svg>" + repeat("<g fill=\"red\">", inner + 1) + repeat("</g>", inner + 1) + "</svg>";
  ReadSvg r(too_deep);
  EXPECT_EQ(r.result, svg_parser::kRefused);
  EXPECT_LE(r.path.attribute_depth(), svg_parser::kMaxDepth);
  // These groups are never closed, yet the result is a refusal and not an XML error: the parser
  // stops at the limit, long before the end of the text could show that tags are missing.
  const std::string endless = "<svg>" + repeat("<g>", 200000);
  EXPECT_EQ(ReadSvg(endless).result, svg_parser::kRefused);
  renders(endless);
}

// Each entity from b to i names the one before it ten times, so a single use of i would expand to
// 10 to the power of 8 copies of a.
TEST(SvgHostile, EntityDeclarationsAreRefused) {
  const std::string laughs =
      "<?xml version=\"1.0\"?><!DOCTYPE svg [<!ENTITY a \"lollollollollollollollollollol\">"
      "<!ENTITY b \"&a;&a;&a;&a;&a;&a;&a;&a;&a;&a;\"><!ENTITY c \"&b;&b;&b;&b;&b;&b;&b;&b;&b;&b;\">"
      "<!ENTITY d \"&c;&c;&c;&c;&c;&c;&c;&c;&c;&c;\"><!ENTITY e \"&d;&d;&d;&d;&d;&d;&d;&d;&d;&d;\">"
      "<!ENTITY f \"&e;&e;&e;&e;&e;&e;&e;&e;&e;&e;\"><!ENTITY g \"&f;&f;&f;&f;&f;&f;&f;&f;&f;&f;\">"
      "<!ENTITY h \"&g;&g;&g;&g;&g;&g;&g;&g;&g;&g;\"><!ENTITY i \"&h;&h;&h;&h;&h;&h;&h;&h;&h;&h;\">]>"
      "<svg><title>&i;</title><path d=\"M0 0L9 9\" fill=\"&i;\"/></svg>";
  // The other documents show that the declaration alone is enough: an entity with a harmless
  // value, a parameter entity that is never used, and an external one.
  const char* const docs[] = {
      laughs.c_str(),
      "<!DOCTYPE svg [<!ENTITY c \"red\">]><svg><path fill=\"&c;\" d=\"M0 0\"/></svg>",
      "<!DOCTYPE svg [<!ENTITY % p \"x\">]><svg/>",
      "<!DOCTYPE svg [<!ENTITY ext SYSTEM \"file:///etc/passwd\">]><svg><title>&ext;</title></svg>",
  };
  for (const char* doc : docs) {
    // The declarations stand before the root element, so the parser must have stopped before it
    // met a path or a title. Rendering still returns an image.
    ReadSvg r(doc);
    EXPECT_EQ(r.result, svg_parser::kRefused) << doc;
    EXPECT_EQ(r.path.path_count(), 0u) << doc;
    EXPECT_EQ(r.title, "") << doc;
    renders(doc);
  }
  // A document type without declarations is fine.
  EXPECT_EQ(ReadSvg("<?xml version=\"1.0\" standalone=\"no\"?>"
                    "<!DOCTYPE svg PUBLIC \"-//W3C//DTD SVG 1.1//EN\" "
                    "\"http://www.w3.org/Graphics/SVG/1.1/DTD/svg11.dtd\"><svg><title>&amp;</title></svg>")
                .result,
            svg_parser::kParsed);
}

// The full text is left out by n < size. A document of the corpus must end with the last character
// of its closing tag: with a line break behind it, the longest prefix would be complete XML and
// parse without an error.
TEST(SvgHostile, EveryPrefixOfADocumentIsAnXmlError) {
  for (const zgeo_fixtures::SvgDocument& doc : zgeo_fixtures::svg_corpus()) {
    const std::string text = doc.text;
    for (size_t n = 0; n < text.size(); ++n) {
      // Both objects are made anew for each prefix, so nothing read from a shorter one carries
      // over.
      zcore::svg_path_renderer path;
      zcore::svg_parser parser(path);
      ASSERT_EQ(parser.parse(text.data(), static_cast<uint32_t>(n)), svg_parser::kXmlError) << doc.name << " " << n;
    }
    // Only one prefix in 37 is rendered, as each call draws the document twice.
    for (size_t n = 0; n < text.size(); n += 37) renders(text.substr(0, n));
  }
}

// The documents leave the range of ordinary coordinates in several ways: 1e400 is too large for a
// double, two scales of 1e308 multiply to infinity, and a view box 1e-300 wide asks for a scale of
// 16 / 1e-300. Size is no syntax error, so they must parse, and both ways of rendering must return
// an image.
TEST(SvgHostile, HugeNumbersAreDrawnSafely) {
  const char* const docs[] = {
      "<svg viewBox=\"0 0 24 24\"><path d=\"M1e400 0L1e308 1e308L-1e308 1e308Z\" fill=\"red\" stroke=\"blue\"/></svg>",
      "<svg viewBox=\"0 0 24 24\"><path transform=\"scale(1e308) scale(1e308)\" d=\"M0 0L1 0L1 1Z\" fill=\"red\"/></svg>",
      "<svg viewBox=\"0 0 24 24\"><path transform=\"scale(1e200)\" d=\"M0 0L1 0L1 1Z\" fill=\"red\"/></svg>",
      "<svg viewBox=\"0 0 24 24\"><path d=\"M0 0C1e11 1e11 -1e11 1e11 0 0\" stroke=\"red\" stroke-width=\"1e10\""
      " stroke-linejoin=\"round\" stroke-linecap=\"round\"/></svg>",
      "<svg viewBox=\"0 0 24 24\"><path d=\"M0 0L24 0L24 24Z\" stroke=\"red\" stroke-width=\"1e300\""
      " stroke-miterlimit=\"1e300\"/></svg>",
      "<svg viewBox=\"0 0 1e-300 1e-300\"><path d=\"M0 0Q1 1 2 0\" stroke=\"red\" fill=\"blue\"/></svg>",
      "<svg viewBox=\"0 0 1e300 1e300\"><circle cx=\"5e299\" cy=\"5e299\" r=\"4e299\" fill=\"red\"/></svg>",
      "<svg><path d=\"M0 0C1e300 -1e300 1e300 1e300 1e300 0\" fill=\"red\"/></svg>",
      // Curves of coincident points under an enormous scale (the bounding
      // box is 1e-300 wide).
      "<svg><path d=\"M0 0Q0 0 0 0C0 0 0 0 0 0\" stroke=\"red\"/><rect width=\"1e-300\" height=\"9\"/></svg>",
      "<svg viewBox=\"0 0 24 24\"><path d=\"M0 0Q1e12 1e12 24 24T-1e12 24\" fill=\"red\" stroke=\"lime\""
      " stroke-width=\"5e9\"/></svg>",
      "<svg viewBox=\"0 0 24 24\"><linearGradient id=\"g\" x2=\"1e-300\"><stop offset=\"0\"/><stop offset=\"1\""
      " stop-color=\"red\"/></linearGradient><rect width=\"24\" height=\"24\" fill=\"url(#g)\"/></svg>",
      "<svg viewBox=\"0 0 24 24\"><radialGradient id=\"g\" r=\"1e300\" gradientTransform=\"matrix(1e300 0 0 1e300 0 0)\">"
      "<stop offset=\"0\"/></radialGradient><rect width=\"24\" height=\"24\" fill=\"url(#g)\"/></svg>",
  };
  for (const char* doc : docs) {
    EXPECT_EQ(ReadSvg(doc).result, svg_parser::kParsed) << doc;
    renders(doc);
  }
  // A number of more than 255 characters is cut into several.
  renders("<svg viewBox=\"0 0 24 24\"><path d=\"M" + std::string(300, '9') + " 5L3 3\"/></svg>");
}

// Each repetition adds two lines, so the data asks for 1200001 vertices.
TEST(SvgHostile, APathWithMillionsOfPointsIsCut) {
  const std::string doc = "<svg viewBox=\"0 0 24 24\"><path fill=\"red\" d=\"M0 0" + repeat(" L24 1 L0 2", 600000) + "\"/></svg>";
  ReadSvg r(doc);
  EXPECT_EQ(r.result, svg_parser::kRefused);
  EXPECT_TRUE(r.path.overflowed());
  // The limit holds for the storage itself, and the path read up to there is kept as one path.
  EXPECT_LE(r.path.storage().total_vertices(), svg_path_renderer::kMaxVertices);
  ASSERT_EQ(r.path.path_count(), 1u);
  renders(doc);
  // Points of a polygon go through the same limit, again two for each repetition.
  const std::string points = "<svg><polygon points=\"" + repeat("1,2 3,4 ", 600000) + "\"/></svg>";
  EXPECT_EQ(ReadSvg(points).result, svg_parser::kRefused);
  // A circle takes 65 vertices, 64 points and the close. The division rounds down, so one circle
  // more always passes the limit: if it were 1000, 1000 / 65 + 1 = 16 circles would need 1040.
  const std::string circles = "<svg>" + repeat("<circle r=\"3\"/>", svg_path_renderer::kMaxVertices / 65 + 1) + "</svg>";
  EXPECT_EQ(ReadSvg(circles).result, svg_parser::kRefused);
}

TEST(SvgHostile, TooManyPathsOrGradientsAreRefused) {
  // The path beyond the limit is not stored, so the count stops exactly at kMaxPaths, and the
  // attribute stack is level again despite the refusal.
  ReadSvg paths("<svg>" + repeat("<path/>", svg_path_renderer::kMaxPaths + 1) + "</svg>");
  EXPECT_EQ(paths.result, svg_parser::kRefused);
  EXPECT_EQ(paths.path.path_count(), svg_path_renderer::kMaxPaths);
  EXPECT_EQ(paths.path.attribute_depth(), 0u);
  // Groups are used so that the limit on paths plays no part, and each is closed at once so that
  // depth does not either. The loop includes its bound and so makes one reference too many. The
  // ids must have different keys, since equal keys would share one gradient.
  std::string gradients = "<svg>";
  for (uint32_t i = 0; i <= svg_path_renderer::kMaxGradients; ++i)
    gradients += "<g fill=\"url(#g" + std::to_string(i) + ")\"></g>";
  ReadSvg r(gradients + "</svg>");
  EXPECT_EQ(r.result, svg_parser::kRefused);
}

// Expat takes the length as an int, and 0x80000000 is one more than the largest 32-bit one. The
// array holds only a few bytes, so the refusal must come before any of them is read.
TEST(SvgHostile, ALengthExpatCannotTakeIsRefusedUnread) {
  const char doc[] = "<svg/>";
  zcore::svg_path_renderer path;
  zcore::svg_parser parser(path);
  EXPECT_EQ(parser.parse(doc, 0x80000000u), svg_parser::kRefused);
}

TEST(SvgHostile, NoMemoryForTheBuffersMeansNoParser) {
  zcore::svg_path_renderer path;
  // The failure is armed after the path is built but before the parser is. A constructor returns
  // no status, so the missing buffers show up only in the result of parse.
  zcore::ScopedAllocFailure no_memory(0);
  zcore::svg_parser parser(path);
  EXPECT_EQ(parser.parse("<svg/>", 6), svg_parser::kNoParser);
}

TEST(SvgHostile, NoMemoryForTheAttributesEndsTheReading) {
  zcore::svg_path_renderer path;
  // Here the parser is built first and has its buffers; allocations fail only from the next line
  // on. That moves the failure into the reading itself, which gives kRefused instead of kNoParser.
  zcore::svg_parser parser(path);
  zcore::ScopedAllocFailure no_memory(0);
  const std::string doc = "<svg><g><path d=\"M0 0L5 5\" style=\"fill:url(#" + std::string(3000, 'x') + ")\"/></g></svg>";
  EXPECT_EQ(parser.parse(doc.data(), static_cast<uint32_t>(doc.size())), svg_parser::kRefused);
  // The reading ends before the path is recorded, so no path with incomplete attributes is left
  // behind.
  EXPECT_EQ(path.path_count(), 0u);
}

}  // namespace
