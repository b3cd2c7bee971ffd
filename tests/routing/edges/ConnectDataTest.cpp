// What connect reads beyond its own quad, and what it does with bad bytes:
// a linked element's attributes are loaded from its own quad, so a junction
// costs the same whichever quads were loaded before; a link package cut
// short or flipped gives false, never a read outside its buffer.
#include <gtest/gtest.h>

#include "routing/edges/EdgeNetwork.h"
#include "routing/store/StoreQuads.h"

namespace {

using zcore::ElementId;
using zcore::PackedGeoCoordinate;
using zgeo_test::fwd;
using N = zgeo_test::PlacementNetwork;

class NeighbourQuadTest : public zgeo_test::WrittenNetworkTest {
 protected:
  void TearDown() override {
    router.reset();
    WrittenNetworkTest::TearDown();
  }
  std::unique_ptr<zcore::GRouter> router;
};

// Junction J on the west border of tile 1. V (tile 1) arrives from the
// north heading south; X (tile 0) arrives from the west heading east, so
// leaving onto X (entered with its end) is a turn of two octants; X's
// attributes live in tile 0's packages only.
TEST_F(NeighbourQuadTest, JunctionCostsTheSameWhateverWasLoadedBefore) {
  const PackedGeoCoordinate j{(N::kCol + 1) << 18, (N::kRow << 18) + (1u << 17)};
  const PackedGeoCoordinate north{j.x + 4096, j.y + (2u << 14)};
  const PackedGeoCoordinate west{j.x - (2u << 14), j.y};
  zgeo_test::EdgeNetwork net;
  const ElementId v = net.road(north, j, 6, {.length = 150});
  const ElementId x = net.road(west, j, 6, {.length = 100});
  ASSERT_NE(v.qnr, x.qnr);
  ASSERT_EQ(open(net.writer()), zcore::kOk);
  auto fresh = [&] {
    router = std::make_unique<zcore::GRouter>(manager.get());
    EXPECT_EQ(router->prepare(north, west, 0), zcore::kOk);
  };
  // the heading of V as the data holds it
  fresh();
  const std::vector<zgeo_test::EdgeRow> expected = {{x, 0, 150 + 30 * 2, 6, 0}};
  const zgeo_test::Connection first = zgeo_test::connect_vertex(*router, fwd(v), 0);
  ASSERT_TRUE(first.ok);
  EXPECT_EQ(first.edges, expected) << "X's quad loaded on demand";
  fresh();
  zcore::QEntry* q = router->store().get(x, manager.get());
  ASSERT_NE(q, nullptr);
  ASSERT_TRUE(q->load(manager.get(), 69));
  const zgeo_test::Connection second = zgeo_test::connect_vertex(*router, fwd(v), 0);
  EXPECT_EQ(second.edges, expected) << "X's quad loaded before";
}

// In corridor mode a junction in a far quad is entered only once the
// search has that quad's distances (the start and target are exempt).
TEST_F(NeighbourQuadTest, FarJunctionQuadNeedsItsDistancesInCorridorMode) {
  const PackedGeoCoordinate j{(N::kCol + 1) << 18, (N::kRow << 18) + (1u << 17)};
  zgeo_test::EdgeNetwork net;
  const ElementId v = net.road({j.x - (2u << 14), j.y}, j, 6);  // tile 0, its end junction in tile 1
  const ElementId x = net.road(j, {j.x + (2u << 14), j.y}, 6);
  const ElementId other = net.road(N::node(0, 4), N::node(1, 4), 8);
  ASSERT_EQ(open(net.writer()), zcore::kOk);
  struct Row {
    const char* what;
    bool corridor, distances, v_is_start;
    bool ok;
  } rows[] = {
      {"no corridor", false, false, false, true},
      {"far quad without distances", true, false, false, false},
      {"far quad with distances", true, true, false, true},
      {"the start element is exempt", true, false, true, true},
  };
  for (const Row& r : rows) {
    SCOPED_TRACE(r.what);
    router = std::make_unique<zcore::GRouter>(manager.get());
    ASSERT_EQ(router->prepare(N::node(0, 4), N::node(1, 4), 0), zcore::kOk);
    router->set_endpoints(r.v_is_start ? v : other, other);
    // radii 0 and 1: tile 1 is neither near the start nor near the target
    router->set_corridor(r.corridor, 0, 1);
    ASSERT_TRUE(router->is_far(x.qnr));
    if (r.distances) {
      ASSERT_NE(router->quad_dist(x.qnr), nullptr);
    }
    const zgeo_test::Connection c = zgeo_test::connect_vertex(*router, fwd(v), 0);
    EXPECT_EQ(c.ok, r.ok);
    if (c.ok && !r.v_is_start) {
      EXPECT_EQ(c.edges, (std::vector<zgeo_test::EdgeRow>{{fwd(x), 0, 100, 6, 0}}));
    }
  }
}

// One quad of four class-6 elements meeting at their starts, a through
// path from the first to the second.
zgeo_test::QuadPackages junction_quad(uint32_t qnr) {
  zgeo_fixtures::AttrPackageSpec attrs;
  attrs.qnr = qnr;
  attrs.version = 2;
  attrs.format_version = 50000;
  zgeo_fixtures::JunctionSpec junction;
  for (uint32_t i = 0; i < 4; ++i) {
    attrs.ids.push_back({zcore::make_index_word(59, i), qnr});
    zgeo_fixtures::AttrRecordSpec r;
    r.length = 100 + 50 * i;
    r.heading = static_cast<uint8_t>(2 * i);
    attrs.records.push_back(r);
    junction.entries.push_back({i, false});
  }
  junction.paths.push_back({{{3, false}, {1, false}}, 250});
  zgeo_fixtures::LinkPackageSpec links;
  links.junctions.push_back(junction);
  return {zgeo_fixtures::write_attr_package(attrs), zgeo_fixtures::write_link_package(links)};
}

struct Outcome {
  bool loaded = false, connected = false;
  std::vector<zgeo_test::EdgeRow> edges;
};

Outcome connect_over(const zgeo_test::QuadPackages& p, const ElementId& v) {
  Outcome o;
  zcore::QEntryStorage store;
  EXPECT_EQ(store.init(), zcore::kOk);
  zcore::QEntry* q = store.get(v, nullptr);
  o.loaded = q && zgeo_test::load_quad(*q, p);
  if (!o.loaded) return o;
  zcore::Vertex* vx = store.new_vertex(v);
  o.connected = q->connect(*vx, {});
  for (zcore::VertexEdge* e = vx->first_edge; e; e = e->next)
    o.edges.push_back({e->to, e->kind, e->cost, e->road_class, e->flags});
  store.release_vertex(vx);
  return o;
}

TEST(ConnectBadBytes, CutOrFlippedLinkPackages) {
  const uint32_t qnr = zcore::qnr_make(8000, 6000, 14);
  const zgeo_test::QuadPackages good = junction_quad(qnr);
  // element 0 and element 3 driven backward: both leave from their start
  const ElementId v0{zcore::make_index_word(59, 0), qnr};
  const ElementId v3{zcore::make_index_word(59, 3), qnr};
  const Outcome whole = connect_over(good, v0);
  ASSERT_TRUE(whole.connected);
  // element 0 backward (heading 0 turned to 4): onto 1 (heading 2), 2 (4), 3 (6)
  EXPECT_EQ(zgeo_test::sorted(whole.edges),
            zgeo_test::sorted({{{zcore::make_index_word(59, 1) | zcore::kDirectionBit, qnr}, 0, 160, 6, 0},
                               {{zcore::make_index_word(59, 2) | zcore::kDirectionBit, qnr}, 0, 100, 6, 0},
                               {{zcore::make_index_word(59, 3) | zcore::kDirectionBit, qnr}, 0, 160, 6, 0}}));
  const Outcome path = connect_over(good, v3);
  ASSERT_TRUE(path.connected);
  EXPECT_EQ(path.edges.size(), 1u) << "the path replaces the plain links";

  uint32_t refused = 0;
  for (size_t cut = 0; cut < good.links.size(); ++cut) {
    zgeo_test::QuadPackages p = good;
    p.links.resize(cut);
    for (const ElementId& v : {v0, v3}) {
      const Outcome o = connect_over(p, v);
      const Outcome& full = v == v0 ? whole : path;
      if (o.connected) {
        EXPECT_EQ(o.edges, full.edges) << "a cut at " << cut << " that reads as whole must read the same";
      } else {
        ++refused;
      }
    }
  }
  // only cuts inside the last word's padding can read as whole
  EXPECT_GE(refused, 2 * (good.links.size() - 4));
  for (size_t at = 0; at < good.links.size(); ++at) {
    for (uint8_t flip : {uint8_t{0x01}, uint8_t{0x80}, uint8_t{0xFF}}) {
      zgeo_test::QuadPackages p = good;
      p.links[at] ^= flip;
      connect_over(p, v0);  // any answer, nothing read outside the bytes (ASan)
      connect_over(p, v3);
    }
  }
}

}  // namespace
