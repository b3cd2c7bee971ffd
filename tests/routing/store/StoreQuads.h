#pragma once
// Attribute and link packages of single routing quads, written by the
// fixture writers, for the graph-store tests: the quad's elements in id
// order, all at one junction.
#include <vector>

#include "common/geometry/Qnr.h"
#include "fixtures/StreetAttrWriter.h"
#include "mapdata/roads/ElementId.h"
#include "mapdata/roads/GStreetAttrReader.h"
#include "routing/store/QEntry.h"

namespace zgeo_test {

struct QuadPackages {
  zgeo_fixtures::Bytes attributes;
  zgeo_fixtures::Bytes links;
};

// Level 14 lists its elements implicitly ((53 + c) << 24 | i in class
// order), the coarser levels in the list form.
inline QuadPackages quad_packages(uint32_t qnr, const std::vector<zcore::ElementId>& ids) {
  zgeo_fixtures::AttrPackageSpec attrs;
  attrs.qnr = qnr;
  attrs.version = 2;
  attrs.format_version = 50000;
  attrs.ids = ids;
  zgeo_fixtures::LinkPackageSpec links;
  zgeo_fixtures::JunctionSpec junction;
  for (uint32_t i = 0; i < ids.size(); ++i) {
    zgeo_fixtures::AttrRecordSpec r;
    r.length = 100 + 50 * (i % 7);
    attrs.records.push_back(r);
    junction.entries.push_back({i, false});
  }
  links.junctions.push_back(junction);
  return {zgeo_fixtures::write_attr_package(attrs), zgeo_fixtures::write_link_package(links)};
}

// The packages must outlive the quad's link table.
inline bool load_quad(zcore::QEntry& entry, const QuadPackages& p) {
  zcore::StreetAttrBytes attrs;
  attrs.attributes = {p.attributes.data(), static_cast<uint32_t>(p.attributes.size())};
  return entry.load({p.links.data(), static_cast<uint32_t>(p.links.size())}, attrs, 2, 50000);
}

// counts[c] elements of class c in the level-14 quad, in implicit order.
inline std::vector<zcore::ElementId> level14_ids(uint32_t qnr, const std::vector<uint32_t>& counts) {
  std::vector<zcore::ElementId> ids;
  for (uint32_t c = 0; c < counts.size(); ++c) {
    for (uint32_t i = 0; i < counts[c]; ++i) ids.push_back({zcore::make_index_word(53 + c, i), qnr});
  }
  return ids;
}

// The level-14 elements given per (sub-quad column, row, class, count) in a
// coarser quad, sorted by qnr, then index word.
struct SubQuadClass {
  uint32_t dx, dy, road_class, count, first = 0;
};
inline std::vector<zcore::ElementId> coarse_ids(uint32_t qnr, const std::vector<SubQuadClass>& parts) {
  uint32_t x = 0, y = 0;
  const uint32_t level = zcore::qnr_split(qnr, x, y);
  std::vector<zcore::ElementId> ids;
  for (const SubQuadClass& p : parts) {
    const uint32_t q14 = zcore::qnr_make((x << (14 - level)) + p.dx, (y << (14 - level)) + p.dy, 14);
    for (uint32_t i = 0; i < p.count; ++i) ids.push_back({zcore::make_index_word(53 + p.road_class, p.first + i), q14});
  }
  std::sort(ids.begin(), ids.end(), [](const zcore::ElementId& a, const zcore::ElementId& b) {
    return a.qnr != b.qnr ? a.qnr < b.qnr : a.index_word < b.index_word;
  });
  return ids;
}

// The id a quad of that level gives an element: its level bit set.
inline zcore::ElementId at_level(zcore::ElementId id, uint32_t level) {
  id.index_word |= level == 13 ? 0x200000 : level == 12 ? 0x400000 : 0;
  return id;
}

}  // namespace zgeo_test
