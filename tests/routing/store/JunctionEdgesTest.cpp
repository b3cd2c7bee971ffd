// The junctions a link table keeps for the route search against the
// junction table itself: every record holds what get_links gives for its
// segment and end, with the attributes of the elements its links and paths
// lead to; a missing junction is kept as such, a segment the table lacks
// gets no record.
#include <gtest/gtest.h>

#include <set>
#include <vector>

#include "common/geometry/Qnr.h"
#include "mapdata/roads/GSegIdMap.h"
#include "routing/store/JunctionEdges.h"
#include "routing/store/StoreQuads.h"

namespace {

using zcore::ElementId;
using zcore::JunctionRecord;
namespace fx = zgeo_fixtures;

// Answers from the table's own attributes, and counts the questions.
class OwnAttributes final : public JunctionRecord::AttributeSource {
 public:
  explicit OwnAttributes(const zcore::GSegIdMap& map) : m_map(map) {}
  zcore::Status read(const zcore::SegmentLink& link, zcore::GSegmentAttrPart& attributes) const override {
    ++asked;
    return m_map.attributes().find(link.segment, attributes);
  }
  mutable uint32_t asked = 0;

 private:
  const zcore::GSegIdMap& m_map;
};

// Four own elements of package 56 and one foreign element F. Junction A:
// 0 (start), 1 (end), 2 (start), F (end), with a path 0 → 1 → 2 of 300 m;
// junction B: 0 (end), 3 (start). Element 3's end and 1's start meet
// nothing.
struct Quad {
  uint32_t qnr = zcore::qnr_make(8700, 5400, 14);
  ElementId foreign{zcore::make_index_word(56, 0), zcore::qnr_make(8701, 5400, 14)};
  std::vector<ElementId> ids = zgeo_test::level14_ids(qnr, {0, 0, 0, 4});
  zgeo_test::QuadPackages packages;
  zcore::GSegIdMap map;

  Quad() {
    fx::AttrPackageSpec attrs;
    attrs.qnr = qnr;
    attrs.version = 2;
    attrs.format_version = 50000;
    attrs.ids = ids;
    for (uint32_t i = 0; i < ids.size(); ++i) {
      fx::AttrRecordSpec r;
      r.length = 100 + 50 * i;
      r.heading = static_cast<uint8_t>(i);
      attrs.records.push_back(r);
    }
    fx::LinkPackageSpec links;
    links.foreign = {foreign};
    fx::JunctionSpec a;
    a.entries = {{0, false}, {1, true}, {2, false}, {4, true}};
    a.paths.push_back({{{0, false}, {1, true}, {2, false}}, 300});
    fx::JunctionSpec b;
    b.entries = {{0, true}, {3, false}};
    links.junctions = {a, b};
    packages = {fx::write_attr_package(attrs), fx::write_link_package(links)};
    zcore::StreetAttrBytes bytes;
    bytes.attributes = {packages.attributes.data(), static_cast<uint32_t>(packages.attributes.size())};
    EXPECT_EQ(map.load(qnr, {packages.links.data(), static_cast<uint32_t>(packages.links.size())}, bytes, 2, 50000),
              zcore::kOk);
  }
};

TEST(JunctionEdgesTest, RecordsHoldWhatTheJunctionTableGives) {
  Quad quad;
  const OwnAttributes source(quad.map);
  zcore::JunctionEdges junctions;
  struct Row {
    ElementId segment;
    uint32_t end;
    zcore::Status status;
    uint32_t links, paths;
    bool attributes_found;
  } rows[] = {
      {quad.ids[0], 0, zcore::kOk, 3, 1, true},  // at A, with the path
      {quad.ids[0], 1, zcore::kOk, 1, 0, true},  // at B
      {quad.ids[1], 1, zcore::kOk, 3, 1, true},  // at A, the path starts with 0
      {quad.ids[1], 0, 1, 0, 0, true},           // no junction: kept as such
      {quad.ids[3], 1, 1, 0, 0, true},
      {quad.foreign, 1, zcore::kOk, 3, 1, false},  // foreign: no attributes of its own here
  };
  for (const Row& row : rows) {
    SCOPED_TRACE(testing::Message() << "segment " << std::hex << row.segment.index_word << " end " << row.end);
    const JunctionRecord* r = junctions.get(quad.map, row.segment, row.end, source);
    ASSERT_NE(r, nullptr);
    EXPECT_EQ(r->status, row.status);
    EXPECT_EQ(r->link_count, row.links);
    EXPECT_EQ(r->path_count, row.paths);
    EXPECT_EQ(r->found, row.attributes_found);
    if (row.attributes_found) {
      EXPECT_TRUE(zcore::same_segment(r->attributes.id, row.segment));
    }
    // the plain reading
    zcore::GSegmentAttr at;
    ASSERT_EQ(quad.map.get_links(row.segment, row.end, at, true), row.status);
    if (row.status != zcore::kOk) continue;
    ASSERT_EQ(at.link_count, r->link_count);
    for (uint32_t i = 0; i < at.link_count; ++i) {
      EXPECT_EQ(r->links[i].link.segment, at.links[i].segment) << "link " << i;
      EXPECT_EQ(r->links[i].link.end, at.links[i].end) << "link " << i;
      zcore::GSegmentAttrPart expected;
      const bool found = quad.map.attributes().find(at.links[i].segment, expected) == zcore::kOk;
      EXPECT_EQ(r->links[i].found, found) << "link " << i;
      if (found) {
        EXPECT_EQ(r->links[i].attributes.length, expected.length) << "link " << i;
      }
    }
    ASSERT_EQ(at.path_count, r->path_count);
    for (uint32_t p = 0; p < at.path_count; ++p) {
      EXPECT_EQ(r->paths[p].path.count, at.paths[p].count);
      EXPECT_EQ(r->paths[p].path.length, at.paths[p].length);
      const zcore::SegmentLink& last = at.paths[p].entries[at.paths[p].count - 1];
      EXPECT_EQ(r->paths[p].path.entries[at.paths[p].count - 1].segment, last.segment);
      EXPECT_TRUE(r->paths[p].found);
      EXPECT_EQ(r->paths[p].last.length, 100u + 50u * last.segment.index());
    }
  }
  // Kept: asked again, the same record, read no more.
  const uint32_t asked = source.asked;
  for (const Row& row : rows) EXPECT_EQ(junctions.get(quad.map, row.segment, row.end, source),
                                        junctions.get(quad.map, row.segment, row.end, source));
  EXPECT_EQ(source.asked, asked);
  // The foreign element's link to it was asked about and not found.
  const JunctionRecord* from_zero = junctions.get(quad.map, quad.ids[0], 0, source);
  ASSERT_NE(from_zero, nullptr);
  for (uint32_t i = 0; i < from_zero->link_count; ++i)
    EXPECT_EQ(from_zero->links[i].found, !zcore::same_segment(from_zero->links[i].link.segment, quad.foreign));
}

TEST(JunctionEdgesTest, SegmentsTheTableLacksGetNoRecord) {
  Quad quad;
  const OwnAttributes source(quad.map);
  zcore::JunctionEdges junctions;
  for (const ElementId& e : {ElementId{zcore::make_index_word(56, 9), quad.qnr}, ElementId{0, 0},
                             ElementId{zcore::make_index_word(53, 0), quad.qnr}})
    EXPECT_EQ(junctions.get(quad.map, e, 0, source), nullptr) << std::hex << e.index_word;
  zcore::GSegIdMap empty;
  EXPECT_EQ(junctions.get(empty, quad.ids[0], 0, source), nullptr) << "nothing loaded";
}

}  // namespace
