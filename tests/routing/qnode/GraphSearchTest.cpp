// The one-to-many search over small graphs of our own: no targets, the
// source as a target with its restriction bits, the ferry change, the stop
// once every target is found, budgets, and random graphs against a plain
// Dijkstra search with the same closing rule.
#include <gtest/gtest.h>

#include <algorithm>
#include <cstdint>
#include <limits>
#include <map>
#include <memory>
#include <random>
#include <tuple>
#include <vector>

#include "routing/qnode/GraphSearch.h"

namespace {

using precalc::GraphSearch;
using precalc::GraphSearchResult;
using precalc::GraphSearchTarget;
using precalc::QNodeVertex;

constexpr uint32_t kQnr = 0x10000000u | 6000u << 14 | 8000u;

uint32_t word(uint32_t i) { return zcore::make_index_word(53, i); }

// Vertices by (segment, direction); the same for both search kinds.
class TableGraph : public precalc::QNodeGraph {
 public:
  QNodeVertex& add(uint32_t segment, uint32_t direction, uint32_t cost, uint8_t ferry = 0, uint8_t side_mask = 0xFF) {
    auto v = std::make_unique<QNodeVertex>();
    v->w0 = word(segment);
    v->w1 = kQnr;
    v->direction = static_cast<uint8_t>(direction);
    v->cost = cost;
    v->ferry = ferry;
    v->side_mask = side_mask;
    QNodeVertex& out = *v;
    m_vertices[{segment, direction}] = std::move(v);
    return out;
  }
  static void link(QNodeVertex& from, uint32_t segment, uint32_t direction, uint32_t cost) {
    from.edges.push_back({direction, word(segment), kQnr, cost});
  }
  QNodeVertex* vertex(uint32_t index_word, uint32_t qnr, uint32_t direction, bool) override {
    if (qnr != kQnr) return nullptr;
    auto it = m_vertices.find({index_word & zcore::kElementIndexMask, direction});
    return it == m_vertices.end() ? nullptr : it->second.get();
  }
  void load_node_graph(precalc::BorderLists&) override {}
  void release(precalc::BorderLists&) override {}

 private:
  std::map<std::pair<uint32_t, uint32_t>, std::unique_ptr<QNodeVertex>> m_vertices;
};

zcore::GVector<GraphSearchTarget> targets(std::initializer_list<std::pair<uint32_t, uint8_t>> segments_and_sides) {
  zcore::GVector<GraphSearchTarget> out;
  uint8_t index = 0;
  for (auto [segment, side] : segments_and_sides) out.push_back({word(segment), kQnr, side, index++});
  return out;
}

std::vector<GraphSearchResult> results_of(const GraphSearch& s) {
  zcore::GVector<GraphSearchResult> r;
  s.results(r);
  return {r.begin(), r.end()};
}

TEST(GraphSearchTest, NoTargetsNoSearch) {
  TableGraph g;
  g.add(0, 1, 100);
  GraphSearch s;
  s.init(&g);
  s.set_kind(0);
  EXPECT_FALSE(s.begin(word(0), kQnr, 0, {}));
  bool found = true;
  EXPECT_FALSE(s.run(GraphSearch::kNoBudget, &found, nullptr));
  EXPECT_FALSE(found);
  EXPECT_TRUE(results_of(s).empty());
}

TEST(GraphSearchTest, SourceAsTargetObeysItsRestrictionBits) {
  // The source crosses the border and leaves through side 0 (bit 0).
  struct Case {
    uint32_t mode;
    uint8_t side;
    bool found;
  } cases[] = {
      {0, 0, true}, {0, 1, true},   // both directions: no restriction
      {1, 0, true}, {1, 1, false},  // only direction 1: the side's bit must be set
      {2, 0, false}, {2, 1, true},  // only direction 0: it must be clear
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(testing::Message() << "mode " << c.mode << " side " << int(c.side));
    TableGraph g;
    g.add(0, 0, 700, 0, 0x01);
    g.add(0, 1, 700, 0, 0x01);
    GraphSearch s;
    s.init(&g);
    s.set_kind(0);
    ASSERT_TRUE(s.begin(word(0), kQnr, c.mode, targets({{0, c.side}})));
    s.run(GraphSearch::kNoBudget, nullptr, nullptr);
    const auto r = results_of(s);
    ASSERT_EQ(r.size(), c.found ? 1u : 0u);
    if (c.found) {
      EXPECT_EQ(r[0].cost, 700u);  // key 0 plus its own cost offset
      EXPECT_EQ(r[0].blocked, 0u);
    }
  }
  // On the target side (kind 1) the bits do not apply.
  TableGraph g;
  g.add(0, 0, 700, 0, 0x01);
  GraphSearch s;
  s.init(&g);
  s.set_kind(1);
  ASSERT_TRUE(s.begin(word(0), kQnr, 2, targets({{0, 0}})));
  s.run(GraphSearch::kNoBudget, nullptr, nullptr);
  EXPECT_EQ(results_of(s).size(), 1u);
}

TEST(GraphSearchTest, AFerryChangeBlocksTheTarget) {
  TableGraph g;
  QNodeVertex& a = g.add(0, 1, 100);
  g.add(1, 1, 5000, /*ferry=*/1);
  TableGraph::link(a, 1, 1, 100);
  QNodeVertex& b = g.add(2, 1, 300);  // a road reached past the ferry
  TableGraph::link(*g.vertex(word(1), kQnr, 1, true), 2, 1, 5100);
  (void)b;
  GraphSearch s;
  s.init(&g);
  s.set_kind(0);
  ASSERT_TRUE(s.begin(word(0), kQnr, 1, targets({{1, 0}, {2, 0}})));
  bool found = false;
  s.run(GraphSearch::kNoBudget, &found, nullptr);
  EXPECT_TRUE(found);
  const auto r = results_of(s);
  ASSERT_EQ(r.size(), 2u);
  for (const GraphSearchResult& x : r) {
    EXPECT_EQ(x.cost, GraphSearch::kBlockedCost);
    EXPECT_EQ(x.blocked, 1u);
  }
  EXPECT_EQ(r[0].ferry, 1);
}

TEST(GraphSearchTest, StopsOnceAllTargetsAreFoundAndHonoursBudgets) {
  TableGraph g;
  QNodeVertex& a = g.add(0, 1, 10);
  for (uint32_t i = 1; i <= 5; ++i) {
    g.add(i, 1, 10);
    TableGraph::link(a, i, 1, 10 * i);
  }
  GraphSearch s;
  s.init(&g);
  s.set_kind(0);
  ASSERT_TRUE(s.begin(word(0), kQnr, 1, targets({{1, 0}, {2, 0}})));
  int32_t last = -1;
  // The first settle is the pseudo-vertex, the second the source.
  EXPECT_TRUE(s.run(2, nullptr, &last));
  EXPECT_EQ(last, 0);
  EXPECT_TRUE(results_of(s).empty());
  bool found = false;
  EXPECT_TRUE(s.run(GraphSearch::kNoBudget, &found, &last));  // segments 3 to 5 are left
  EXPECT_TRUE(found);
  EXPECT_EQ(last, 20);
  const auto r = results_of(s);
  ASSERT_EQ(r.size(), 2u);
  EXPECT_EQ(r[0].cost, 20u);
  EXPECT_EQ(r[1].cost, 30u);
}

// A plain Dijkstra search over (segment, direction) with the same rules: an
// edge into a segment settled in either direction is not taken; a target
// is found at the first settle of its segment, at its distance plus the
// vertex's own cost.
std::map<uint32_t, uint64_t> plain_dijkstra(TableGraph& g, uint32_t source, uint32_t n,
                                            const std::vector<uint32_t>& wanted) {
  std::map<std::pair<uint32_t, uint32_t>, uint64_t> dist;
  std::map<std::pair<uint32_t, uint32_t>, bool> settled;
  std::vector<bool> segment_closed(n, false);
  for (uint32_t d = 0; d < 2; ++d)
    if (g.vertex(word(source), kQnr, d, true)) dist[{source, d}] = 0;
  std::map<uint32_t, uint64_t> found;
  for (;;) {
    std::pair<uint32_t, uint32_t> best{0, 0};
    uint64_t best_d = std::numeric_limits<uint64_t>::max();
    for (auto& [k, d] : dist)
      if (!settled[k] && d < best_d) best = k, best_d = d;
    if (best_d == std::numeric_limits<uint64_t>::max()) break;
    settled[best] = true;
    segment_closed[best.first] = true;
    QNodeVertex* v = g.vertex(word(best.first), kQnr, best.second, true);
    if (std::find(wanted.begin(), wanted.end(), best.first) != wanted.end() && !found.count(best.first))
      found[best.first] = best_d + v->cost;
    for (const QNodeVertex::Edge& e : v->edges) {
      const uint32_t seg = e.w0 & zcore::kElementIndexMask;
      if (segment_closed[seg] || !g.vertex(e.w0, kQnr, e.direction, true)) continue;
      auto it = dist.find({seg, e.direction});
      const uint64_t nd = best_d + e.cost;
      if (it == dist.end() || nd < it->second) dist[{seg, e.direction}] = nd;
    }
  }
  return found;
}

TEST(GraphSearchTest, RandomGraphsMatchAPlainDijkstraSearch) {
  std::mt19937 rng(27);
  for (int round = 0; round < 60; ++round) {
    SCOPED_TRACE(round);
    const uint32_t n = 4 + rng() % 40;
    TableGraph g;
    for (uint32_t i = 0; i < n; ++i)
      for (uint32_t d = 0; d < 2; ++d)
        if (rng() % 4 != 0) g.add(i, d, 1 + rng() % 100000);
    for (uint32_t i = 0; i < n; ++i)
      for (uint32_t d = 0; d < 2; ++d)
        if (QNodeVertex* v = g.vertex(word(i), kQnr, d, true)) {
          const uint32_t edges = rng() % 4;
          for (uint32_t k = 0; k < edges; ++k) TableGraph::link(*v, rng() % n, rng() % 2, v->cost + rng() % 1000);
        }
    const uint32_t source = rng() % n;
    std::vector<uint32_t> wanted;
    zcore::GVector<GraphSearchTarget> t;
    for (uint32_t i = 0; i < n; ++i)
      if (rng() % 3 == 0) {
        wanted.push_back(i);
        t.push_back({word(i), kQnr, 0, static_cast<uint8_t>(t.size())});
      }
    if (t.empty()) continue;
    GraphSearch s;
    s.init(&g);
    s.set_kind(0);
    ASSERT_TRUE(s.begin(word(source), kQnr, 0, t));
    s.run(GraphSearch::kNoBudget, nullptr, nullptr);
    const std::map<uint32_t, uint64_t> expected = plain_dijkstra(g, source, n, wanted);
    std::map<uint32_t, uint64_t> got;
    for (const GraphSearchResult& r : results_of(s)) got[r.w0 & zcore::kElementIndexMask] = r.cost;
    EXPECT_EQ(got, expected);
  }
}

}  // namespace
