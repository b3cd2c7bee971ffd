// The tile street search reads map data of record layouts 4 and 5 only.
#include <gtest/gtest.h>

#include "common/core/ProcessState.h"
#include "common/geometry/QnrTile.h"
#include "fixtures/StreetIndexWriter.h"
#include "mapdata/areas/GGeoArea_bbox.h"
#include "mapdata/store/GMapDataManager.h"
#include "search/streets/StreetsFixture.h"
#include "search/tiles/TileAddrSearch.h"

namespace {

class TileAddrSearchLayout : public zgeo_test::ManagerTest {};

// A dataset with one street-index package naming MAIN; -1: no tag 8.
zgeo_fixtures::Bytes header_of_layout(int layout) {
  // From 0 up the layout goes into the ordinary street header. Otherwise the header is put
  // together by hand, with the same kind of package table but no layout entry.
  if (layout >= 0) return zgeo_test::street_header(static_cast<uint8_t>(layout));
  zgeo_fixtures::HeaderWriter header;
  header.format_version(50000);
  header.encoding_name("UTF-8");
  header.package_table({{21, 14, 0, 0}, {31, zgeo_test::kStreetLevel, 0, 0}});
  return header.body();
}

TEST_F(TileAddrSearchLayout, OnlyLayouts4And5AreSearched) {
  struct Case {
    int layout;
    zcore::Status status;
  };
  // The layouts just below and above the accepted two, and a header that names none, must all fail
  // with status 1.
  const Case cases[] = {{5, 0}, {4, 0}, {3, 1}, {6, 1}, {-1, 1}};
  for (const Case& c : cases) {
    SCOPED_TRACE(c.layout);
    zgeo_fixtures::StreetIndexSpec spec;
    // The package is valid in every case, written in layout 5 unless 4 is asked for. For 3, 6 and
    // -1 only the header is different, so the refusal must come from it.
    spec.record_layout = c.layout == 4 ? 4 : 5;
    spec.names = {"MAIN"};
    spec.segments = {{zcore::make_index_word(57, 1), zgeo_test::kWestNode}};
    spec.runs = {{0}};
    zgeo_test::QNodeTree tree;
    tree.node(zgeo_test::kWestNode).add(31, zgeo_fixtures::street_index_bytes(spec));
    zcore::GMapDataManager manager;
    ASSERT_EQ(init(manager, header_of_layout(c.layout), tree), 0u);
    zcore::QnrTile t;
    t.set_qnr(zgeo_test::kWestNode);
    // The box covers the whole tile. The 1 taken off keeps its far edges on the last coordinates
    // inside, short of the neighbouring tiles.
    zcore::GGeoArea_bbox box(t.left, t.bottom, t.left + 2 * t.half_width - 1, t.bottom + 2 * t.half_height - 1);
    zcore::GVector<const zcore::GGeoArea*> areas;
    // The list holds a pointer to the local box, which has to stay alive through the search.
    areas.push_back(&box);
    const zcore::GVector<uint32_t> scores;
    const zcore::GVector<zcore::ElementId> none;
    zcore::TileAddrSearch search;
    EXPECT_EQ(search.search(manager, areas, scores, u"", false, u"Main", 0, none, none, 200, false), c.status);
    EXPECT_EQ(search.answers().size(), 0u);
    // Layouts 4 and 5 read the package and match its name (the segment
    // has no street information, so no answer).
    EXPECT_EQ(search.counters().qnodes, c.status == 0 ? 1u : 0u);
    EXPECT_EQ(search.counters().candidates, c.status == 0 ? 1u : 0u);
    // The manager is shut down before the process state is reset, and both happen in each round,
    // so that the next layout starts afresh.
    manager.shutdown();
    zcore::reset_process_state();
  }
}

}  // namespace
