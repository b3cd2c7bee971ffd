// The street-geometry reply: what a written reply parses into, raw and
// hexadecimal, and one refusal per rule, cuts included.
#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "fixtures/QsReplyWriter.h"
#include "traffic/query/QSGeometryReply.h"

using namespace zcore;
using namespace zcore::internal;
using zgeo_fixtures::Bytes;
using zgeo_fixtures::QsGeometryReplyFields;
using zgeo_fixtures::QsReplyWriter;

namespace {

// A complete, acceptable reply that the refusal cases damage in one respect each. Optional fields
// that are reset are left out of the written bytes. The coordinate 0xFFFFFFFF checks that the full
// 32 bits survive.
QsGeometryReplyFields good() {
  QsGeometryReplyFields f;
  f.country = 13;
  f.table = 1;
  f.location = 12767;
  f.direction = 1;
  f.extent = 2;
  f.names = {u"A 9", u"E 51 / A 9"};
  f.element_ids = std::vector<ElementId>{{0x35000004, 0x1A2B3C4D}, {0x36000000, 0x1A2B3C4E}};
  f.points = std::vector<PackedGeoCoordinate>{{100, 200}, {300, 400}, {0xFFFFFFFF, 7}};
  return f;
}

int32_t parse(const Bytes& b, QSGeometryReply& out) {
  return parse_qs_geometry_reply(b.data(), static_cast<uint32_t>(b.size()), out);
}

}  // namespace

// Raw and hexadecimal forms of the same fields must parse into the same values.
TEST(QSGeometryReplyTest, ReadsWhatTheWriterWrites) {
  for (bool hex : {false, true}) {
    QsGeometryReplyFields f = good();
    f.hex = hex;
    QSGeometryReply r;
    ASSERT_EQ(parse(QsReplyWriter::write(f), r), 0) << hex;
    EXPECT_EQ(r.country, 13u);
    EXPECT_EQ(r.table, 1u);
    EXPECT_EQ(r.location, 12767u);
    EXPECT_EQ(r.direction, 1u);
    EXPECT_EQ(r.extent, 2u);
    ASSERT_EQ(r.names.size(), 2u);
    EXPECT_EQ(std::u16string(r.names[1].c_str()), u"E 51 / A 9");
    EXPECT_EQ(std::vector<ElementId>(r.element_ids.begin(), r.element_ids.end()), *f.element_ids);
    EXPECT_EQ(std::vector<PackedGeoCoordinate>(r.points.begin(), r.points.end()), *f.points);
  }
  // Names and ids may be absent.
  QsGeometryReplyFields f = good();
  f.names.clear();
  f.element_ids.reset();
  QSGeometryReply r;
  ASSERT_EQ(parse(QsReplyWriter::write(f), r), 0);
  EXPECT_TRUE(r.names.empty());
  EXPECT_TRUE(r.element_ids.empty());
}

TEST(QSGeometryReplyTest, RefusesMalformedReplies) {
  // A named change that makes the good reply break one rule.
  struct Case {
    const char* what;
    void (*change)(QsGeometryReplyFields&);
  };
  // The numeric cases sit outside a limit: direction 256 and extent 300 do not fit a byte, 12
  // bytes of points are one and a half points of 8 bytes, and 65 names are one above the 64
  // accepted further down.
  const Case cases[] = {
      {"type 6", [](QsGeometryReplyFields& f) { f.type = 6; }},
      {"no country", [](QsGeometryReplyFields& f) { f.country.reset(); }},
      {"no table", [](QsGeometryReplyFields& f) { f.table.reset(); }},
      {"no location", [](QsGeometryReplyFields& f) { f.location.reset(); }},
      {"no direction", [](QsGeometryReplyFields& f) { f.direction.reset(); }},
      {"no extent", [](QsGeometryReplyFields& f) { f.extent.reset(); }},
      {"direction 256", [](QsGeometryReplyFields& f) { f.direction = 256; }},
      {"extent 300", [](QsGeometryReplyFields& f) { f.extent = 300; }},
      {"no points", [](QsGeometryReplyFields& f) { f.points.reset(); }},
      {"empty points", [](QsGeometryReplyFields& f) { f.points = std::vector<PackedGeoCoordinate>{}; }},
      {"points of 12 bytes", [](QsGeometryReplyFields& f) { f.raw_points = Bytes(12, 1); }},
      {"an empty name", [](QsGeometryReplyFields& f) { f.names.push_back(u""); }},
      {"an unpaired surrogate", [](QsGeometryReplyFields& f) { f.names.push_back(u"a\xD800"); }},
      {"65 names", [](QsGeometryReplyFields& f) { f.names.assign(65, u"x"); }},
      {"no end marker", [](QsGeometryReplyFields& f) { f.end_marker = false; }},
  };
  for (const Case& c : cases) {
    QsGeometryReplyFields f = good();
    c.change(f);
    QSGeometryReply r;
    // A value the reply does not contain (it says 12767), so the check after the call shows that a
    // refused reply leaves the output as it was.
    r.location = 4242;
    EXPECT_EQ(parse(QsReplyWriter::write(f), r), -1) << c.what;
    EXPECT_EQ(r.location, 4242u) << c.what;
  }
  // 64 names are fine.
  QsGeometryReplyFields many = good();
  many.names.assign(64, u"x");
  QSGeometryReply r;
  EXPECT_EQ(parse(QsReplyWriter::write(many), r), 0);

  // Cut anywhere.
  const Bytes whole = QsReplyWriter::write(good());
  // The loop stops short of the full length, so each proper prefix is tried. A cut exactly between
  // two fields is refused as well, because the end marker is then missing.
  for (size_t n = 0; n < whole.size(); ++n) {
    QSGeometryReply cut;
    EXPECT_EQ(parse_qs_geometry_reply(whole.data(), static_cast<uint32_t>(n), cut), -1) << n;
  }
  // A null buffer is refused even when the length claims ten bytes.
  EXPECT_EQ(parse_qs_geometry_reply(nullptr, 10, r), -1);
}

// A repeated id or point field is refused.
TEST(QSGeometryReplyTest, RefusesRepeatedLists) {
  Bytes b = QsReplyWriter::write(good());
  // Put a second point field (one point) before the end marker.
  const Bytes extra = {121, 8, 0, 1, 0, 0, 0, 2, 0, 0, 0};
  // The end marker is the last three bytes, so the new field lands just before it: tag 121, length
  // 8, the point (1, 2). The reply remains well formed apart from the repetition, which leaves
  // that as the reason for the refusal.
  b.insert(b.end() - 3, extra.begin(), extra.end());
  QSGeometryReply r;
  EXPECT_EQ(parse(b, r), -1);
}
