// Signposts of route nodes over written exit packages: the window of the
// leg's element list the lookup is given, and the direction texts.
#include <gtest/gtest.h>

#include <memory>
#include <string>
#include <vector>

#include "common/geometry/Qnr.h"
#include "fixtures/ExitPackageWriter.h"
#include "mapdata/ManagerFixture.h"
#include "mapdata/exits/GExitInfo.h"
#include "routing/nodes/GRouteNode.h"
#include "routing/route/GRouteLeg.h"

namespace {

using zcore::ElementId;
using zcore::GRouteLeg;
using zcore::GRouteNode;
using zgeo_fixtures::ExitRecordSpec;
namespace nf = zcore::node_flag;

// Looks up signposts for a leg of 30 short elements in a row, using exit records written into a
// single level-13 node. open() has to initialise the manager before it creates the leg, then links
// the nodes and hands the chain to the leg. Each record names two element ids, which the lookup
// matches against the stretch around the asking node. The tests set a node's kind before asking,
// because the kind decides whether a lookup happens at all.
const uint32_t kNode13 = zcore::qnr_make(4400, 2700, 13);
const uint32_t kTile = zcore::qnr_make(8800, 5400, 14);  // inside kNode13
const std::vector<zgeo_fixtures::PackageTableEntry> kPackages = {{71, 13, 0, 255}, {55, 14, 0, 255}};

ElementId id(uint32_t i) { return {zcore::make_index_word(55, i + 1), kTile}; }

class RouteNodeSignpostTest : public zgeo_test::ManagerTest {
 protected:
  // A leg of 30 nodes over ids 0 .. 29.
  void open(const zgeo_test::Bytes& package, uint32_t version) {
    zgeo_test::QNodeTree tree;
    tree.node(kNode13).add(71, package);
    ASSERT_EQ(init(manager, zgeo_test::header_body(kPackages, version), tree), zcore::kOk);
    leg = std::make_unique<GRouteLeg>(&manager);
    GRouteNode* first = nullptr;
    GRouteNode* last = nullptr;
    for (uint32_t i = 0; i < 30; ++i) {
      zcore::GVector<zcore::PackedGeoCoordinate> p;
      // A level-14 tile number shifted by 18 gives its 32-bit corner. Each element starts where
      // the previous one ends, and the last ends at offset 30000, far below the tile width of
      // 262144, so the whole row stays inside kTile.
      p.push_back({(8800u << 18) + i * 1000, 5400u << 18});
      p.push_back({(8800u << 18) + i * 1000 + 1000, 5400u << 18});
      const zcore::GRoadElement record(id(i), p, 3, u"", nullptr, 0, 0, 0);
      auto* node = new GRouteNode(leg.get(), &record, 0x80000000, static_cast<int32_t>(i));
      if (last) {
        ASSERT_EQ(last->link_next(node), zcore::kOk);
      } else {
        first = node;
      }
      nodes.push_back(node);
      last = node;
    }
    leg->set_route_for_test(first, {}, 1);
  }
  // Declared before the leg, so it is destroyed after it; the leg is built on a pointer to this
  // manager.
  zcore::GMapDataManager manager;
  std::unique_ptr<GRouteLeg> leg;
  std::vector<GRouteNode*> nodes;
};

// For node 15 the window opens at 5, which admits id 5 and shuts out id 4. For node 3 it is cut
// off at the leg's start, so id 0 still counts.
TEST_F(RouteNodeSignpostTest, TheWindowStartsTenBeforeTheNode) {
  // The first id of a record must lie in the window up to the node, the
  // second between the node and its next maneuver node.
  const std::vector<ExitRecordSpec> exits = {
      {0, {id(4), id(16)}, "outside", "", {}},
      {0, {id(5), id(16)}, "inside", "", {}},
      {0, {id(0), id(4)}, "at the start", "", {}},
  };
  open(zgeo_fixtures::exit_package4(exits, false), 49999);
  struct Case {
    uint32_t node;
    uint32_t kind;
    const char16_t* text;  // null: none
  } cases[] = {
      {15, 1, nullptr},  // follow the road: no lookup
      {15, 2, nullptr},  // the destination kind: no lookup
      {15, 3, u"inside"},
      {3, 3, u"at the start"},
      {22, 3, nullptr},  // nothing listed near it
  };
  for (const Case& k : cases) {
    SCOPED_TRACE(k.node);
    GRouteNode* n = nodes[k.node];
    // The rows share one leg and kinds persist: by the time node 3 is asked, node 15 is a maneuver
    // and bounds its window, with id 4 still inside.
    n->set_kind(k.kind << 16);
    zcore::GExitInfo* found = n->get_signpost(false, false);
    if (!k.text) {
      EXPECT_EQ(found, nullptr);
      // Kinds 1 and 2 must leave the flag clear, since the third row asks the same node 15 again
      // and has to find its signpost.
      EXPECT_EQ((n->flags & nf::kNoSignpost) != 0, k.kind > 2) << "a lookup that found none is remembered";
      continue;
    }
    ASSERT_NE(found, nullptr);
    EXPECT_TRUE(found->first_text.equals(k.text));
    EXPECT_EQ(n->get_signpost(false, false), found) << "cached";
  }
}

TEST_F(RouteNodeSignpostTest, DirectionTexts) {
  const std::vector<ExitRecordSpec> exits = {
      {0, {id(15), id(16)}, "1", "", {{"Nord", 2}, {"Zoo", 3}, {"Ost", 2}, {"Messe", 3}}},
      {0, {id(16), id(17)}, "2", "", {{"Zoo", 2}, {"West", 3}}},
  };
  open(zgeo_fixtures::exit_package5(exits), 50000);
  nodes[15]->set_kind(0x30000);
  nodes[16]->set_kind(0x30000);
  for (bool connector : {false, true}) {
    SCOPED_TRACE(connector);
    // The bit stays on the element, so the plain pass must run first. "Zoo" carries a different
    // number in the two records and still counts as repeated: the text decides.
    if (connector) nodes[16]->element->attributes |= zcore::kRoadConnector;
    zcore::GVector<zcore::GString> out;
    EXPECT_TRUE(nodes[15]->get_signpost_directions(out));
    std::vector<std::u16string> texts;
    for (const zcore::GString& t : out) texts.emplace_back(t.data(), t.length());
    if (connector) {
      EXPECT_EQ(texts, (std::vector<std::u16string>{u"Zoo"})) << "those the connector's signpost repeats";
    } else {
      EXPECT_EQ(texts, (std::vector<std::u16string>{u"Nord", u"Zoo", u"Ost", u"Messe"}));
    }
    zcore::GVector<zcore::GString> none;
    EXPECT_FALSE(nodes[20]->get_signpost_directions(none)) << "kind 0 has no signpost";
  }
}

}  // namespace
