// The SVG reader: path data, shapes, groups, attributes and styles, the view
// box, the title and the parse results.
#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "render/SvgTestSupport.h"
#include "fixtures/SvgCorpus.h"
#include "render/svg/gradient_ingredient.h"

namespace {

using zgeo_test::kClose;
using zgeo_test::kCurve3;
using zgeo_test::kCurve4;
using zgeo_test::kLine;
using zgeo_test::kMove;
using zgeo_test::path_vertices;
using zgeo_test::ReadSvg;
using zgeo_test::rgba;
using zgeo_test::Vertex;

// The body must not bring its own svg element. Tests of the view box and the title write the whole
// document instead.
std::string in_svg(const std::string& body) { return "<svg viewBox=\"0 0 24 24\">" + body + "</svg>"; }

// The expected vertices are those in the path storage: relative coordinates are already absolute,
// curves are still control points and not yet line segments, and a close carries 0, 0.
struct PathDataCase {
  const char* d;
  std::vector<Vertex> vertices;
};

// A smooth curve gets its first control point by reflection about the current point. After C1 1 2
// 2 3 3 that is 2 * 3 - 2 = 4 in both directions; after Q1 1 2 0 it is (2 * 2 - 1, 2 * 0 - 1) =
// (3, -1).
TEST(SvgPathData, CommandsBecomeVertices) {
  const PathDataCase cases[] = {
      {"M 10 20 L 30 40", {{kMove, 10, 20}, {kLine, 30, 40}}},
      // Numbers without a new letter repeat the command: further moves.
      {"M1 1 2 2 3 3", {{kMove, 1, 1}, {kMove, 2, 2}, {kMove, 3, 3}}},
      {"M10,10 l5,0 l0,5 z", {{kMove, 10, 10}, {kLine, 15, 10}, {kLine, 15, 15}, {kClose, 0, 0}}},
      {"M0 0 H10 V10 h-5 v-5", {{kMove, 0, 0}, {kLine, 10, 0}, {kLine, 10, 10}, {kLine, 5, 10}, {kLine, 5, 5}}},
      {"M0 0 C1 2 3 4 5 6", {{kMove, 0, 0}, {kCurve4, 1, 2}, {kCurve4, 3, 4}, {kCurve4, 5, 6}}},
      {"M10 10 c1 2 3 4 5 6", {{kMove, 10, 10}, {kCurve4, 11, 12}, {kCurve4, 13, 14}, {kCurve4, 15, 16}}},
      {"M0 0 C1 1 2 2 3 3 S5 5 6 6",
       {{kMove, 0, 0}, {kCurve4, 1, 1}, {kCurve4, 2, 2}, {kCurve4, 3, 3}, {kCurve4, 4, 4}, {kCurve4, 5, 5},
        {kCurve4, 6, 6}}},
      {"M10 10 q1 1 2 0", {{kMove, 10, 10}, {kCurve3, 11, 11}, {kCurve3, 12, 10}}},
      {"M0 0 Q1 1 2 0 T4 0", {{kMove, 0, 0}, {kCurve3, 1, 1}, {kCurve3, 2, 0}, {kCurve3, 3, -1}, {kCurve3, 4, 0}}},
      // A smooth curve after a line takes the last vertex as its control point.
      {"M0 0 L2 0 T4 2", {{kMove, 0, 0}, {kLine, 2, 0}, {kCurve3, 2, 0}, {kCurve3, 4, 2}}},
      // An arc ends the data; what came before stays.
      {"M0 0 L10 0 A5 5 0 0 1 20 0 L30 0", {{kMove, 0, 0}, {kLine, 10, 0}}},
      {"M0 0 L1 1 F2 2", {{kMove, 0, 0}, {kLine, 1, 1}}},
      // "-" starts a number; it is no command letter.
      {"M 10-5", {{kMove, 10, -5}}},
      // A character outside the sets ends the walk.
      {"M0 0 # L5 5", {{kMove, 0, 0}}},
      // No command before the numbers.
      {"10 10", {}},
      // A second close has no vertex before it.
      {"M0 0 L1 0 z z", {{kMove, 0, 0}, {kLine, 1, 0}, {kClose, 0, 0}}},
      // A command at the very end yields no number; a missing one reads 0.
      {"M3 4 L", {{kMove, 3, 4}, {kLine, 0, 0}}},
      {"M3", {{kMove, 3, 0}}},
      // Horizontal and vertical lines need a vertex before them.
      {"H5 V5", {}},
  };
  // Bad path data is not a parse error. The result stays 0 and the path is counted even when it
  // has no vertices, so later paths keep their index.
  for (const PathDataCase& c : cases) {
    ReadSvg r(in_svg(std::string("<path d=\"") + c.d + "\"/>"));
    EXPECT_EQ(r.result, 0) << c.d;
    ASSERT_EQ(r.path.path_count(), 1u) << c.d;
    EXPECT_EQ(path_vertices(r.path, 0), c.vertices) << c.d;
  }
}

// The element is placed alone in an svg document, so its vertices are those of path 0.
struct ShapeCase {
  const char* element;
  std::vector<Vertex> vertices;
};

// Shapes are turned into the same vertices as path data: a rect at (1, 2) of 3 by 4 runs to x = 1
// + 3 = 4 and y = 2 + 4 = 6. Rects and polygons end with a close, lines and polylines stay open.
TEST(SvgShapes, AddTheirVertices) {
  const ShapeCase cases[] = {
      {"<rect x=\"1\" y=\"2\" width=\"3\" height=\"4\"/>",
       {{kMove, 1, 2}, {kLine, 4, 2}, {kLine, 4, 6}, {kLine, 1, 6}, {kClose, 0, 0}}},
      {"<rect width=\" 5\" height=\"5\"/>", {{kMove, 0, 0}, {kLine, 5, 0}, {kLine, 5, 5}, {kLine, 0, 5}, {kClose, 0, 0}}},
      {"<rect width=\"0\" height=\"5\"/>", {}},
      {"<rect width=\"-3\" height=\"5\"/>", {}},
      {"<line x1=\"1\" y1=\"2\" x2=\"3\" y2=\"4\"/>", {{kMove, 1, 2}, {kLine, 3, 4}}},
      {"<line x2=\"3\"/>", {{kMove, 0, 0}, {kLine, 3, 0}}},
      {"<polyline points=\"0,0 10,0 10,10\"/>", {{kMove, 0, 0}, {kLine, 10, 0}, {kLine, 10, 10}}},
      {"<polygon points=\"0,0 10,0 10,10\"/>", {{kMove, 0, 0}, {kLine, 10, 0}, {kLine, 10, 10}, {kClose, 0, 0}}},
      // An odd count ends at the last complete pair; one number is nothing.
      {"<polyline points=\"0 0 10 0 10\"/>", {{kMove, 0, 0}, {kLine, 10, 0}}},
      {"<polygon points=\"5\"/>", {}},
      {"<polygon/>", {}},
  };
  // A shape with nothing to draw, such as a rect of zero or negative width, still counts as one
  // path with no vertices.
  for (const ShapeCase& c : cases) {
    ReadSvg r(in_svg(c.element));
    EXPECT_EQ(r.result, 0) << c.element;
    ASSERT_EQ(r.path.path_count(), 1u) << c.element;
    EXPECT_EQ(path_vertices(r.path, 0), c.vertices) << c.element;
  }
}

// Point i lies at the angle i / 64 of a full turn, starting on the right and going towards larger
// y. The 65th vertex is the close.
TEST(SvgShapes, CirclesAndEllipsesHave64Points) {
  ReadSvg r(in_svg("<circle cx=\"10\" cy=\"10\" r=\"5\"/><ellipse cx=\"1\" cy=\"2\" rx=\"4\" ry=\"2\"/>"));
  ASSERT_EQ(r.path.path_count(), 2u);
  const std::vector<Vertex> circle = path_vertices(r.path, 0);
  ASSERT_EQ(circle.size(), 65u);
  // The first point can be compared exactly, as the cosine of 0 is exactly 1.
  EXPECT_EQ(circle[0], (Vertex{kMove, 15, 10}));
  EXPECT_EQ(circle[1].cmd, kLine);
  // Point 16 is a quarter turn: the centre's x, and y = 10 + 5. The cosine there is not exactly 0
  // in doubles, hence the tolerance.
  EXPECT_NEAR(circle[16].x, 10, 1e-12);
  EXPECT_NEAR(circle[16].y, 15, 1e-12);
  EXPECT_EQ(circle[64].cmd, kClose);
  const std::vector<Vertex> ellipse = path_vertices(r.path, 1);
  ASSERT_EQ(ellipse.size(), 65u);
  EXPECT_EQ(ellipse[0], (Vertex{kMove, 5, 2}));
  // Point 48 is three quarters of a turn, which puts y at 2 - 2 = 0.
  EXPECT_NEAR(ellipse[48].x, 1, 1e-12);
  EXPECT_NEAR(ellipse[48].y, 0, 1e-12);
}

// In the first path d comes before the other attributes and in the second it comes last. Both must
// end up complete, so attributes may not be fixed at the moment the path data is read. The unknown
// attribute is ignored.
TEST(SvgAttributes, ReachThePathWhateverTheirOrder) {
  ReadSvg r(in_svg(
      "<path d=\"M0 0L1 1\" fill=\"#0000ff\" fill-opacity=\"0.25\" stroke=\"red\" stroke-width=\"2.5\""
      " stroke-linecap=\"round\" stroke-linejoin=\"bevel\" stroke-miterlimit=\"7\" fill-rule=\"evenodd\""
      " transform=\"translate(3 4)\" unknown=\"x\"/>"
      "<path fill=\"none\" stroke-linecap=\"square\" stroke-linejoin=\"round\" d=\"M0 0\"/>"
      "<path stroke-linecap=\"wide\" stroke-linejoin=\"sharp\" fill-rule=\"other\" d=\"M0 0\"/>"));
  ASSERT_EQ(r.path.path_count(), 3u);
  const zcore::svg_path_attributes& a = r.path.path_attributes(0);
  // The fill colour stays opaque and the opacity has a field of its own. A stroke is handled
  // differently: its opacity goes into the alpha of the colour.
  EXPECT_EQ(rgba(a.fill_color), rgba(0, 0, 255));
  EXPECT_EQ(a.fill_opacity, 0.25);
  EXPECT_EQ(a.fill_flag, 1);
  EXPECT_EQ(rgba(a.stroke_color), rgba(255, 0, 0));
  EXPECT_EQ(a.stroke_flag, 1);
  EXPECT_EQ(a.stroke_width, 2.5);
  // The numbers for caps and joins agree with AGG's enumerations: caps are 0 butt, 1 square, 2
  // round; joins are 0 miter, 2 round, 3 bevel.
  EXPECT_EQ(a.line_cap, 2u);
  EXPECT_EQ(a.line_join, 3u);
  EXPECT_EQ(a.miter_limit, 7);
  EXPECT_EQ(a.even_odd_flag, 1);
  EXPECT_EQ(a.transform.tx, 3);
  EXPECT_EQ(a.transform.ty, 4);
  // A fill of none clears the flag, which is set by default. The stroke flag works the other way
  // round and is set only by a colour.
  const zcore::svg_path_attributes& b = r.path.path_attributes(1);
  EXPECT_EQ(b.fill_flag, 0);
  EXPECT_EQ(b.line_cap, 1u);
  EXPECT_EQ(b.line_join, 2u);
  // Defaults, and values outside the tables leave them.
  const zcore::svg_path_attributes& c = r.path.path_attributes(2);
  EXPECT_EQ(rgba(c.fill_color), rgba(0, 0, 0));
  EXPECT_EQ(c.fill_opacity, 1.0);
  EXPECT_EQ(c.fill_flag, 1);
  EXPECT_EQ(c.stroke_flag, 0);
  EXPECT_EQ(c.stroke_width, 1.0);
  EXPECT_EQ(c.miter_limit, 4.0);
  EXPECT_EQ(c.line_cap, 0u);
  EXPECT_EQ(c.line_join, 0u);
  EXPECT_EQ(c.even_odd_flag, 0);
  EXPECT_TRUE(c.transform.is_identity());
}

// An opacity is limited to 0 .. 1 and scaled to 0 .. 255: 0.5 * 255 = 127.5 becomes 128, while 2
// gives 255 and -1 gives 0.
TEST(SvgAttributes, StrokeOpacitySetsTheStrokeAlpha) {
  struct Case {
    const char* attributes;
    uint32_t stroke;
  };
  // The order of the attributes matters here, because colour and opacity write to the same alpha.
  // An unknown colour name gives transparent black, whereas none leaves the default colour
  // untouched.
  const Case cases[] = {
      {"stroke=\"red\" stroke-opacity=\"0.5\"", rgba(255, 0, 0, 128)},
      {"stroke=\"red\" stroke-opacity=\"2\"", rgba(255, 0, 0, 255)},
      {"stroke=\"red\" stroke-opacity=\"-1\"", rgba(255, 0, 0, 0)},
      // A colour read afterwards brings its own alpha.
      {"stroke-opacity=\"0.5\" stroke=\"red\"", rgba(255, 0, 0, 255)},
      {"stroke=\"zzzzzzzzzzz\"", rgba(0, 0, 0, 0)},
      {"stroke=\"none\"", rgba(0, 0, 0, 255)},
  };
  for (const Case& c : cases) {
    ReadSvg r(in_svg(std::string("<path d=\"M0 0\" ") + c.attributes + "/>"));
    ASSERT_EQ(r.path.path_count(), 1u);
    EXPECT_EQ(rgba(r.path.path_attributes(0).stroke_color), c.stroke) << c.attributes;
  }
}

// Blanks round names and values are dropped, and the empty declaration between two semicolons is
// skipped. Neither the unknown font-size nor bogus, which has no colon, keeps the others from
// being applied.
TEST(SvgStyles, DeclarationsGoThroughTheAttributeRules) {
  ReadSvg r(in_svg(
      "<path style=\" fill : red ;; stroke:blue;stroke-width : 3;font-size:12px; bogus ;\" d=\"M0 0\"/>"
      "<path style=\"style:fill:red\" d=\"M0 0\"/>"));
  ASSERT_EQ(r.path.path_count(), 2u);
  const zcore::svg_path_attributes& a = r.path.path_attributes(0);
  EXPECT_EQ(rgba(a.fill_color), rgba(255, 0, 0));
  EXPECT_EQ(rgba(a.stroke_color), rgba(0, 0, 255));
  EXPECT_EQ(a.stroke_flag, 1);
  EXPECT_EQ(a.stroke_width, 3);
  // A style inside a style is no declaration.
  EXPECT_EQ(rgba(r.path.path_attributes(1).fill_color), rgba(0, 0, 0));
}

// The declaration in the style is longer than 2000 characters and must be taken whole, closing
// parenthesis included. Red in slot 0 shows that the path and the definition met in the same
// gradient.
TEST(SvgStyles, LongDeclarationsGrowTheBuffers) {
  const std::string id(2000, 'g');
  ReadSvg r(in_svg("<linearGradient id=\"" + id + "\"><stop offset=\"0\" stop-color=\"red\"/></linearGradient>" +
                   "<path style=\"fill:url(#" + id + ")\" d=\"M0 0\"/>"));
  ASSERT_EQ(r.path.path_count(), 1u);
  const zcore::gradient_ingredient* g = r.path.path_attributes(0).gradient;
  ASSERT_NE(g, nullptr);
  EXPECT_EQ(rgba(g->colors[0]), rgba(255, 0, 0));
}

// A group's attributes are the starting values of its children, and a child's own attributes
// replace them: the inner path takes its stroke from the inner group but has its own fill instead
// of the outer red.
TEST(SvgGroups, PushTheirAttributesForTheirChildren) {
  ReadSvg r(in_svg(
      "<g fill=\"red\" transform=\"translate(5)\">"
      "  <path d=\"M0 0\"/>"
      "  <g style=\"stroke:blue\" transform=\"scale(2)\"><path d=\"M0 0\" fill=\"lime\"/></g>"
      "</g>"
      "<path d=\"M1 1\"/>"));
  ASSERT_EQ(r.path.path_count(), 3u);
  EXPECT_EQ(rgba(r.path.path_attributes(0).fill_color), rgba(255, 0, 0));
  EXPECT_EQ(r.path.path_attributes(0).transform.tx, 5);
  const zcore::svg_path_attributes& inner = r.path.path_attributes(1);
  EXPECT_EQ(rgba(inner.fill_color), rgba(0, 255, 0));
  EXPECT_EQ(inner.stroke_flag, 1);
  // The inner scale applies before the outer translation.
  double x = 1, y = 0;
  // The point x = 1 is scaled to 2 and then moved to 7. In the opposite order it would be (1 + 5)
  // * 2 = 12.
  inner.transform.transform(&x, &y);
  EXPECT_EQ(x, 7);
  // Behind the closing tag the defaults are back, both for the colour and for the transform. A
  // group that was not popped would show here and in the depth.
  EXPECT_EQ(rgba(r.path.path_attributes(2).fill_color), rgba(0, 0, 0));
  EXPECT_TRUE(r.path.path_attributes(2).transform.is_identity());
  EXPECT_EQ(r.path.attribute_depth(), 0u);
}

TEST(SvgElements, SkippedOnesLeaveNoTrace) {
  ReadSvg r(zgeo_fixtures::kSvgSkipped.text);
  EXPECT_EQ(r.result, 0);
  // The nested path is skipped; the rect of negative width is a path
  // without vertices that changes nothing after it.
  ASSERT_EQ(r.path.path_count(), 2u);
  EXPECT_EQ(path_vertices(r.path, 0), (std::vector<Vertex>{{kMove, 2, 2}, {kLine, 14, 2}}));
  EXPECT_TRUE(path_vertices(r.path, 1).empty());
  // The end tags of skipped elements must be skipped too. One that popped attributes nobody had
  // pushed would upset the stack for whatever follows.
  EXPECT_EQ(r.path.attribute_depth(), 0u);
}

// A view box that was read wins over width and height whether it stands before or after them. A
// size alone gives a box at 0, 0, with a unit such as px ignored. A view box without any number
// does not block the size, so width still counts there.
TEST(SvgViewBox, ReadsFourNumbersOrTheSize) {
  struct Case {
    const char* svg;
    double x, y, w, h;
  };
  const Case cases[] = {
      {"<svg viewBox=\"1 2 24 30\"/>", 1, 2, 24, 30},
      // Commas stop the reading: only the first number is read.
      {"<svg viewBox=\"0,0,24,24\"/>", 0, 0, 0, 0},
      {"<svg viewBox=\"5,0,24,24\"/>", 5, 0, 0, 0},
      {"<svg width=\"32px\" height=\"16\"/>", 0, 0, 32, 16},
      {"<svg viewBox=\"0 0 24 24\" width=\"32\" height=\"16\"/>", 0, 0, 24, 24},
      // Attributes in document order: the view box comes after the size.
      {"<svg width=\"32\" height=\"16\" viewBox=\"0 0 24 20\"/>", 0, 0, 24, 20},
      {"<svg viewBox=\"none\" width=\"10\"/>", 0, 0, 10, 0},
      {"<svg/>", 0, 0, 0, 0},
  };
  // The comparisons are exact because the numbers are whole and are stored without arithmetic.
  for (const Case& c : cases) {
    ReadSvg r(c.svg);
    EXPECT_EQ(r.result, 0) << c.svg;
    EXPECT_EQ(r.path.view_box_x(), c.x) << c.svg;
    EXPECT_EQ(r.path.view_box_y(), c.y) << c.svg;
    EXPECT_EQ(r.path.view_box_w(), c.w) << c.svg;
    EXPECT_EQ(r.path.view_box_h(), c.h) << c.svg;
  }
}

// Tabs and line breaks turn into blanks. A second title is appended to the first even from within
// a group, which is how the 2 comes to follow the blank made from the line break.
TEST(SvgTitle, IsKeptCutAndCleaned) {
  EXPECT_EQ(ReadSvg("<svg><title>Fuel\tstation\n</title><g><title>2</title></g></svg>").title, "Fuel station 2");
  // The title is cut at 255 characters and the document still parses. Text outside a title element
  // is not collected.
  const std::string long_title(300, 'x');
  EXPECT_EQ(ReadSvg("<svg><title>" + long_title + "</title></svg>").title, std::string(255, 'x'));
  EXPECT_EQ(ReadSvg("<svg>outside<title>in</title>after</svg>").title, "in");
}

TEST(SvgParse, ResultsAndWhatStaysAfterAnError) {
  EXPECT_EQ(ReadSvg(in_svg("<path d=\"M0 0\"/>")).result, zcore::svg_parser::kParsed);
  // The text ends inside the second path's attribute. Expat reports an element only once its start
  // tag is complete, so that path is never seen, while the first one and the view box stay usable.
  ReadSvg cut("<svg viewBox=\"0 0 24 24\"><path d=\"M0 0L5 5\"/><path d=\"M1 1");
  EXPECT_EQ(cut.result, zcore::svg_parser::kXmlError);
  ASSERT_EQ(cut.path.path_count(), 1u);
  EXPECT_EQ(path_vertices(cut.path, 0).size(), 2u);
  EXPECT_EQ(cut.path.view_box_w(), 24);
  EXPECT_EQ(ReadSvg("not xml at all").result, zcore::svg_parser::kXmlError);
  EXPECT_EQ(ReadSvg("").result, zcore::svg_parser::kXmlError);
  // The end tag does not match the open element, which Expat itself rejects.
  EXPECT_EQ(ReadSvg("<svg></g></svg>").result, zcore::svg_parser::kXmlError);
  // The document need not end with a NUL: only `length` bytes are read.
  const char bytes[] = "<svg/>garbage";
  zcore::svg_path_renderer path;
  zcore::svg_parser parser(path);
  // The element is exactly six bytes long. The word behind it would be an XML error if it were
  // read.
  EXPECT_EQ(parser.parse(bytes, 6), zcore::svg_parser::kParsed);
}

// The corpus is also what the prefix test and the golden images build on, so each document must
// parse without an error, give at least one path and leave the attribute stack empty.
TEST(SvgParse, TheCorpusReads) {
  for (const zgeo_fixtures::SvgDocument& doc : zgeo_fixtures::svg_corpus()) {
    ReadSvg r(doc.text);
    EXPECT_EQ(r.result, 0) << doc.name;
    EXPECT_GT(r.path.path_count(), 0u) << doc.name;
    EXPECT_EQ(r.path.attribute_depth(), 0u) << doc.name;
  }
  ReadSvg pin(zgeo_fixtures::kSvgPin.text);
  EXPECT_EQ(pin.title, "Point of interest");
  ASSERT_EQ(pin.path.path_count(), 2u);
  EXPECT_NE(pin.path.path_attributes(0).gradient, nullptr);
  EXPECT_EQ(rgba(pin.path.path_attributes(1).fill_color), rgba(255, 255, 255));
  // M, three curves, S (two control points and the end), Z.
  const std::vector<Vertex> outline = path_vertices(pin.path, 0);
  // The move is vertex 0, the three curves take 1 to 9, the smooth curve 10 to 12 and the close
  // 13.
  ASSERT_EQ(outline.size(), 1u + 9u + 3u + 1u);
  EXPECT_EQ(outline[10].cmd, kCurve4);  // (20, 9) reflects (20, 14.6)
  EXPECT_EQ(outline[10].x, 20);
  // The reflected control point is 2 * 9 - 14.6 = 3.4, which doubles cannot hold exactly. The x
  // above comes from whole numbers and is compared exactly.
  EXPECT_NEAR(outline[10].y, 3.4, 1e-12);
  ReadSvg warning(zgeo_fixtures::kSvgWarning.text);
  ASSERT_EQ(warning.path.path_count(), 3u);
  EXPECT_EQ(rgba(warning.path.path_attributes(0).fill_color), rgba(255, 215, 0));
  EXPECT_EQ(rgba(warning.path.path_attributes(0).stroke_color), rgba(178, 34, 34));
  EXPECT_EQ(warning.path.path_attributes(2).transform.tx, 12);
}

}  // namespace
