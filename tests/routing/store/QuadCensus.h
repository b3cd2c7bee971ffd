#pragma once
// Walks every routing quad of one level over a box of a dataset: loads it
// into a graph store and checks that local_index and element_at invert each
// other for every element the quad covers. Elements whose index reaches
// into the key's tile and class bits (1,024 and above at level 13, 256 at
// level 12) must be the only ones left uncovered.
#include <gtest/gtest.h>

#include <vector>

#include "common/geometry/Qnr.h"
#include "mapdata/areas/GGeoArea.h"
#include "mapdata/roads/StreetAttrPackages.h"
#include "mapdata/store/GMapDataManager.h"
#include "mapdata/store/GPackageRef.h"
#include "routing/store/QEntryStorage.h"

namespace zgeo_test {

struct QuadCensus {
  uint32_t quads = 0;         // quads with a link package
  uint32_t loaded = 0;        // of those, loaded into the store
  uint32_t elements = 0;      // covered elements checked
  uint32_t surplus = 0;       // elements past the key's index bits, uncovered
  uint32_t junctions_only = 0;  // quads without attributes: only other quads' elements end there
  uint32_t densest = 0;       // the most elements in one quad
  uint32_t densest_qnr = 0;
  std::vector<zcore::ElementId> surplus_ids;
};

inline uint32_t level_bit(uint32_t level) { return level == 13 ? 0x200000 : level == 12 ? 0x400000 : 0; }
inline uint32_t key_index_limit(uint32_t level) { return level == 13 ? 1024 : level == 12 ? 256 : 0x10000; }

// The quads of a level that a box of map units meets.
inline std::vector<uint32_t> quads_over(const zcore::GGeoRect& box, uint32_t level) {
  std::vector<uint32_t> out;
  const uint32_t shift = 32 - level;
  const uint32_t x0 = box.x >> shift, x1 = (box.x + box.width) >> shift;
  const uint32_t y0 = box.y >> shift, y1 = (box.y + box.height) >> shift;
  for (uint32_t y = y0; y <= y1; ++y) {
    for (uint32_t x = x0; x <= x1; ++x) out.push_back(zcore::qnr_make(x, y, level));
  }
  return out;
}

inline QuadCensus census(zcore::GMapDataManager& manager, const zcore::GGeoRect& box, uint32_t level) {
  QuadCensus c;
  zcore::QEntryStorage store;
  EXPECT_EQ(store.init(), zcore::kOk);
  const uint32_t links = zcore::street_attr_packages(level).links;
  for (uint32_t qnr : quads_over(box, level)) {
    zcore::GPackageRef ref;
    if (manager.get_package(qnr, links, ref) != zcore::kOk) continue;
    ref.release();
    ++c.quads;
    SCOPED_TRACE(testing::Message() << "level " << level << " quad " << std::hex << qnr);
    const zcore::ElementId probe{zcore::make_index_word(zcore::kFirstRoadPackage, 0) | level_bit(level),
                                 zcore::qnr_to_level(qnr, 14)};
    zcore::QEntry* e = store.get(probe, &manager);
    EXPECT_NE(e, nullptr);
    if (!e) continue;
    EXPECT_EQ(e->qnr(), qnr);
    const bool loaded = e->load(&manager, links);
    EXPECT_TRUE(loaded);
    if (!loaded) continue;
    ++c.loaded;
    if (e->element_count() > c.densest) {
      c.densest = e->element_count();
      c.densest_qnr = qnr;
    }
    const zcore::GStreetAttrReader& attrs = e->links()->attributes();
    if (!attrs.is_loaded()) {
      // Only junctions of other quads' elements: the store counts one
      // element (it cannot tell the classes), which no segment names.
      EXPECT_EQ(e->element_count(), 1u);
      ++c.junctions_only;
      continue;
    }
    std::vector<bool> seen(e->element_count());
    for (uint32_t i = 0; i < attrs.segment_count(); ++i) {
      const zcore::ElementId id = *attrs.segment_id(i);
      if (zcore::qnr_to_level(id.qnr, level) != qnr) continue;
      const zcore::ElementId asked{id.index_word | level_bit(level), id.qnr};
      const uint16_t local = e->local_index(asked);
      if (id.index() >= key_index_limit(level)) {
        EXPECT_EQ(local, zcore::QEntry::kNotCovered);
        ++c.surplus;
        c.surplus_ids.push_back(id);
        continue;
      }
      EXPECT_LT(local, e->element_count()) << std::hex << id.index_word << " " << id.qnr;
      if (local >= e->element_count()) continue;
      EXPECT_FALSE(seen[local]);
      seen[local] = true;
      EXPECT_EQ(e->element_at({local, 0}), asked);
      ++c.elements;
    }
    // And the other way: every local index names its element or none.
    for (uint32_t l = 0; l < e->element_count(); ++l) {
      const zcore::ElementId back = e->element_at({l, 0});
      EXPECT_EQ(!back.is_none(), static_cast<bool>(seen[l])) << l;
      if (!back.is_none()) {
        EXPECT_EQ(e->local_index(back), l);
      }
    }
  }
  return c;
}

}  // namespace zgeo_test
