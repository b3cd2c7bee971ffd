// The graph store: QEntries over written quads, their costs, links,
// settled bits and coverage, the loaded ring, the pools and overrides.
#include <gtest/gtest.h>

#include <deque>
#include <string>
#include <vector>

#include "common/geometry/Qnr.h"
#include "common/memory/Mem.h"
#include "routing/store/QEntryStorage.h"
#include "routing/store/StoreQuads.h"
#include "support/AssertionCapture.h"

namespace {

using zcore::ElementId;
using zcore::QEntry;
using zcore::QEntryStorage;
using zgeo_test::at_level;
using zgeo_test::coarse_ids;
using zgeo_test::level14_ids;
using zgeo_test::quad_packages;

constexpr uint32_t kCol = 8000, kRow = 6000;
uint32_t q14(uint32_t dx = 0, uint32_t dy = 0) { return zcore::qnr_make(kCol + dx, kRow + dy, 14); }
uint32_t q13() { return zcore::qnr_make(kCol >> 1, kRow >> 1, 13); }
uint32_t q12() { return zcore::qnr_make(kCol >> 2, kRow >> 2, 12); }
ElementId id(uint32_t package, uint32_t index, uint32_t qnr) { return {zcore::make_index_word(package, index), qnr}; }

class StoreTest : public ::testing::Test {
 protected:
  void SetUp() override { ASSERT_EQ(store.init(), zcore::kOk); }
  // The QEntry of a level-14 quad holding counts[c] elements of class c.
  QEntry* quad14(uint32_t qnr, const std::vector<uint32_t>& counts) {
    QEntry* e = store.get({53u << 24, qnr}, nullptr);
    EXPECT_NE(e, nullptr);
    if (e) {
      EXPECT_TRUE(load(*e, quad_packages(qnr, level14_ids(qnr, counts))));
    }
    return e;
  }
  // Loads a quad from packages kept alive as long as the test (the link
  // table reads them while loaded).
  bool load(QEntry& e, zgeo_test::QuadPackages packages) {
    kept.push_back(std::move(packages));
    return zgeo_test::load_quad(e, kept.back());
  }
  std::deque<zgeo_test::QuadPackages> kept;
  QEntryStorage store;
};

TEST_F(StoreTest, FirstCostZeroReadsBackZero) {
  QEntry* e = quad14(q14(), {3});
  const ElementId a = id(53, 0, q14());
  e->set_cost(a, 0, 0);
  EXPECT_EQ(e->base(0), 32767);
  EXPECT_EQ(e->cost_of(a, 0), 0);
  EXPECT_EQ(e->base(1), -1);  // the other direction keeps its own base
  const ElementId b = id(53, 1, q14());
  e->set_cost(b, 40000, 1);
  EXPECT_EQ(e->base(1), 40000);
  EXPECT_EQ(e->cost_of(b, 1), 40000);
  EXPECT_EQ(store.clamped_costs(), 0u);
}

TEST_F(StoreTest, CostsOutsideTheWindowClampToItsEnds) {
  QEntry* e = quad14(q14(), {3});
  const ElementId a = id(53, 0, q14()), b = id(53, 1, q14()), c = id(53, 2, q14());
  e->set_cost(a, 100000, 0);  // base 100000
  struct Row {
    ElementId element;
    int32_t cost, read_back;
    uint64_t clamps;
  } rows[] = {
      {b, 100000 + 32767, 100000 + 32767, 0},      // the last storable above
      {b, 100000 + 32768, 100000 + 32767, 1},      // one past: the window's end
      {c, 100000 + 5000000, 100000 + 32767, 2},    // far past
      {c, 100000 - 32768, 100000 - 32768, 2},      // the last storable below
      {c, 100000 - 40000, 100000 - 32768, 3},      // below: the window's start
  };
  for (const Row& r : rows) {
    SCOPED_TRACE(r.cost);
    e->set_cost(r.element, r.cost, 0);
    EXPECT_EQ(e->cost_of(r.element, 0), r.read_back);
    EXPECT_EQ(store.clamped_costs(), r.clamps);
  }
  store.reset();
  EXPECT_EQ(store.clamped_costs(), 0u);
}

TEST_F(StoreTest, MissingLinkPackageIsNotValid) {
  QEntry* e = store.get(id(53, 0, q14()), nullptr);
  ASSERT_NE(e, nullptr);
  EXPECT_FALSE(e->load(zcore::PackageBytes{}, zcore::StreetAttrBytes{}, 2, 50000));
  EXPECT_FALSE(e->is_valid(id(53, 0, q14())));
  EXPECT_EQ(e->flags() & (QEntry::kLinksLoaded | QEntry::kArraysReady), 0);
  e->mark_settled(id(53, 0, q14()));
  EXPECT_FALSE(e->is_settled(id(53, 0, q14())));
  // A later try with the package succeeds.
  EXPECT_TRUE(load(*e, quad_packages(q14(), level14_ids(q14(), {1}))));
  EXPECT_TRUE(e->is_valid(id(53, 0, q14())));
}

TEST_F(StoreTest, TooManyElementsIsRefused) {
  QEntry* e = store.get(id(53, 0, q14()), nullptr);
  EXPECT_FALSE(load(*e, quad_packages(q14(), level14_ids(q14(), {8000, 192}))));
  EXPECT_FALSE(e->is_valid(id(53, 0, q14())));
  EXPECT_TRUE(load(*e, quad_packages(q14(), level14_ids(q14(), {8000, 191}))));
  EXPECT_TRUE(e->is_valid(id(54, 190, q14())));
}

TEST_F(StoreTest, RoadPackagesAtAnotherLevelAreRefused) {
  // The keys of a coarser quad count levels down to the road packages; a
  // table naming them at level 15, at none, or above the quad gives no keys.
  const auto ids = coarse_ids(q13(), {{0, 0, 0, 3}});
  kept.push_back(quad_packages(q13(), ids));
  const zgeo_test::QuadPackages& p = kept.back();
  zcore::StreetAttrBytes attrs;
  attrs.attributes = {p.attributes.data(), static_cast<uint32_t>(p.attributes.size())};
  const zcore::PackageBytes links{p.links.data(), static_cast<uint32_t>(p.links.size())};
  QEntry* e = store.get(at_level(ids[0], 13), nullptr);
  for (uint32_t level : {15u, 12u, 0xFFu}) {
    SCOPED_TRACE(level);
    EXPECT_FALSE(e->load(links, attrs, 2, 50000, level));
    EXPECT_FALSE(e->is_valid(at_level(ids[0], 13)));
  }
  EXPECT_TRUE(e->load(links, attrs, 2, 50000, 14));
  // Cleared while loaded, the quad leaves the loaded ring.
  EXPECT_EQ(store.ring_slot(0), e->store_index());
  e->clear();
  EXPECT_EQ(store.ring_slot(0), 0);
}

TEST_F(StoreTest, HundredAndFirstLoadEvictsTheLeastRecentlyUsed) {
  std::vector<QEntry*> entries;
  for (uint32_t i = 0; i < 100; ++i) entries.push_back(quad14(q14(i), {2}));
  // Every quad but number 37 is used again after its load.
  entries[37]->mark_settled(id(53, 1, q14(37)));
  for (uint32_t i = 0; i < 100; ++i) {
    if (i != 37) entries[i]->note_use();
  }
  for (QEntry* e : entries) ASSERT_TRUE(e->flags() & QEntry::kLinksLoaded);
  QEntry* extra = quad14(q14(100), {2});
  EXPECT_TRUE(extra->flags() & QEntry::kLinksLoaded);
  for (uint32_t i = 0; i < 100; ++i) {
    SCOPED_TRACE(i);
    EXPECT_EQ((entries[i]->flags() & QEntry::kLinksLoaded) != 0, i != 37);
  }
  EXPECT_EQ(entries[37]->links(), nullptr);
  // The settled state and the coverage stay with the arrays.
  EXPECT_TRUE(entries[37]->is_settled(id(53, 1, q14(37))));
  EXPECT_TRUE(entries[37]->is_valid(id(53, 0, q14(37))));
  // Loading it again evicts the next least recently used (number 0, used
  // first), and keeps its settled bit.
  EXPECT_TRUE(load(*entries[37], quad_packages(q14(37), level14_ids(q14(37), {2}))));
  EXPECT_TRUE(entries[37]->is_settled(id(53, 1, q14(37))));
  EXPECT_EQ(entries[0]->links(), nullptr);
}

TEST_F(StoreTest, LevelTwelveLeavesIndicesReachingIntoTheCodeBitsUncovered) {
  // Class 0 elements 0..299 and class 1 elements 0..9 in sub-quad (1, 2).
  const auto ids = coarse_ids(q12(), {{1, 2, 0, 300}, {1, 2, 1, 10}, {0, 0, 2, 4}});
  QEntry* e = store.get(at_level(ids[0], 12), nullptr);
  ASSERT_NE(e, nullptr);
  EXPECT_EQ(e->qnr(), q12());
  ASSERT_TRUE(load(*e, quad_packages(q12(), ids)));
  EXPECT_EQ(e->element_count(), 314u);
  const uint32_t sub = zcore::qnr_make(kCol + 1, kRow + 2, 14);
  struct Row {
    std::string what;
    ElementId element;
    bool covered;
  } rows[] = {
      {"class 0, index 255", id(53, 255, sub), true},
      {"class 0, index 256 (bit 8 is class 1's bit)", id(53, 256, sub), false},
      {"class 0, index 299", id(53, 299, sub), false},
      {"class 1, index 9", id(54, 9, sub), true},
      {"class 1, index 10 (not in the quad)", id(54, 10, sub), false},
      {"class 2 of sub-quad (0, 0)", id(55, 3, q14()), true},
      {"an element of another level-12 quad", id(53, 0, zcore::qnr_make(kCol + 4, kRow, 14)), false},
  };
  for (const Row& r : rows) {
    SCOPED_TRACE(r.what);
    const uint16_t local = e->local_index(at_level(r.element, 12));
    EXPECT_EQ(local != QEntry::kNotCovered, r.covered);
    if (r.covered) {
      EXPECT_EQ(e->element_at({local, 0}), at_level(r.element, 12));
    }
  }
  // The 16-bit overlap of the index with its own code bits: class 1 (code
  // bit 8) at index 256.
  EXPECT_EQ(e->local_index(at_level(id(54, 256, sub), 12)), QEntry::kNotCovered);
}

TEST_F(StoreTest, AnIdListedTwiceIsCoveredOnce) {
  // A level-13 list naming one element twice: only the first is covered,
  // so every local index names one element and back.
  auto ids = coarse_ids(q13(), {{0, 0, 0, 3}});
  ids.insert(ids.begin() + 2, ids[1]);
  QEntry* e = store.get(at_level(ids[0], 13), nullptr);
  ASSERT_TRUE(load(*e, quad_packages(q13(), ids)));
  ASSERT_EQ(e->element_count(), 4u);
  EXPECT_EQ(e->local_index(at_level(ids[0], 13)), 0);
  EXPECT_EQ(e->local_index(at_level(ids[1], 13)), 1);
  EXPECT_EQ(e->element_at({2, 0}), ElementId{});
  EXPECT_EQ(e->local_index(at_level(ids[3], 13)), 3);
  EXPECT_EQ(e->element_at({3, 0}), at_level(ids[3], 13));
}

TEST_F(StoreTest, LocalIndexAndElementAtInvertAtEveryLevel) {
  struct Quad {
    uint32_t level, qnr;
    std::vector<ElementId> ids;
  } quads[] = {
      {14, q14(), level14_ids(q14(), {3, 0, 5, 1, 0, 0, 7, 0, 0, 2})},
      {13, q13(), coarse_ids(q13(), {{0, 0, 0, 5}, {1, 0, 1, 1023}, {0, 1, 3, 4, 10}, {1, 1, 2, 2}})},
      {12, q12(), coarse_ids(q12(), {{3, 3, 0, 255}, {0, 3, 2, 7}, {2, 1, 1, 1, 200}})},
  };
  for (const Quad& quad : quads) {
    SCOPED_TRACE(quad.level);
    QEntry* e = store.get(at_level(quad.ids[0], quad.level), nullptr);
    ASSERT_NE(e, nullptr);
    ASSERT_TRUE(load(*e, quad_packages(quad.qnr, quad.ids)));
    ASSERT_EQ(e->element_count(), quad.ids.size());
    std::vector<bool> seen(quad.ids.size());
    for (const ElementId& element : quad.ids) {
      const ElementId asked = at_level(element, quad.level);
      const uint16_t local = e->local_index(asked);
      ASSERT_LT(local, quad.ids.size());
      EXPECT_FALSE(seen[local]);
      seen[local] = true;
      EXPECT_EQ(e->element_at({local, 0}), asked);
      // The direction bit is the caller's and stays.
      EXPECT_EQ(e->local_index({asked.index_word | zcore::kDirectionBit, asked.qnr}), local);
      EXPECT_EQ(e->element_at({local | zcore::kDirectionBit, 0}).index_word, asked.index_word | zcore::kDirectionBit);
    }
    EXPECT_EQ(e->element_at({static_cast<uint32_t>(quad.ids.size()), 0}), ElementId{});
  }
}

TEST_F(StoreTest, VirtualIndexWordsPassThrough) {
  QEntry* e = quad14(q14(), {2});
  for (uint32_t w : {0xFFF0u, 0xFFFBu, 0xFFFCu, 0xFFFDu, 0xFFFEu}) {
    SCOPED_TRACE(w);
    const ElementId v{w, q14()};
    EXPECT_EQ(e->local_index(v), w);
    EXPECT_EQ(e->link_of(v), v);
    EXPECT_EQ(e->length_and_speed(v), (std::pair<uint16_t, uint8_t>{0, 0}));
    e->set_cost(v, 5, 0);  // no element: nothing is stored
  }
  EXPECT_EQ(e->base(0), -1);
}

TEST_F(StoreTest, RefusesTheTwentyThousandthQEntry) {
  for (uint32_t i = 1; i < QEntryStorage::kMaxEntries; ++i) {
    QEntry* e = store.get(id(53, 0, zcore::qnr_make(i % 256, i / 256, 14)), nullptr);
    ASSERT_NE(e, nullptr) << i;
    ASSERT_EQ(e->store_index(), i);
  }
  EXPECT_TRUE(store.is_full());
  EXPECT_EQ(store.get(id(53, 0, zcore::qnr_make(9999, 9999, 14)), nullptr), nullptr);
  // A quad already in the store is still found.
  EXPECT_NE(store.get(id(53, 0, zcore::qnr_make(1, 0, 14)), nullptr), nullptr);
  store.reset();
  EXPECT_EQ(store.count(), 1u);
  EXPECT_EQ(store.find(id(53, 0, zcore::qnr_make(1, 0, 14))), nullptr);
}

TEST_F(StoreTest, LinksToLocalAndFarPredecessors) {
  QEntry* a = quad14(q14(), {4});
  QEntry* b = quad14(q14(1), {2, 3});
  const ElementId x = id(53, 2, q14());
  const ElementId local_p{id(53, 1, q14()).index_word | zcore::kDirectionBit, q14()};
  const ElementId far_p = id(54, 2, q14(1));
  const ElementId far_q = id(53, 0, q14(1));

  struct Step {
    std::string what;
    ElementId predecessor;
    bool reopening;
    uint32_t length, speed;
    ElementId expected;
    uint16_t length_after;
    uint8_t speed_after;
    uint32_t chunks_after;
  } steps[] = {
      {"local predecessor", local_p, false, 120, 50, local_p, 120, 50, 0},
      {"far predecessor appends a slot", far_p, false, 0, 0, far_p, 120, 50, 1},
      {"reopening with a far link overwrites its slot", far_q, true, 80, 0, far_q, 80, 50, 1},
      {"reopening keeps the slot even for a local one", local_p, true, 0, 30, local_p, 80, 30, 1},
      {"a plain local link clears the far bit", local_p, false, 0, 0, local_p, 80, 30, 1},
  };
  for (const Step& s : steps) {
    SCOPED_TRACE(s.what);
    ASSERT_TRUE(a->set_link(x, s.predecessor, s.reopening, s.length, s.speed));
    EXPECT_EQ(a->link_of(x), s.expected);
    EXPECT_EQ(a->length_and_speed(x), (std::pair<uint16_t, uint8_t>{s.length_after, s.speed_after}));
  }
  // Far predecessors: one per element, appended in turn.
  for (uint32_t i = 0; i < 4; ++i) {
    ASSERT_TRUE(a->set_link(id(53, i, q14()), id(54, i % 3, q14(1)), false, 0, 0));
    EXPECT_EQ(a->link_of(id(53, i, q14())), id(54, i % 3, q14(1)));
  }
  // A predecessor whose quad is not in the store cannot be linked.
  EXPECT_FALSE(a->set_link(x, id(53, 0, q14(5)), false, 0, 0));
  EXPECT_FALSE(a->set_link(id(53, 9, q14()), local_p, false, 0, 0));
  (void)b;
}

TEST_F(StoreTest, WeightOverrides) {
  const ElementId e{id(55, 3, q14()).index_word | zcore::kDirectionBit, q14()};
  store.set_weight_override(e, 11, 22);
  const uint32_t index = id(55, 3, q14()).index_word;
  struct Row {
    uint32_t bit;
    bool flip;
    uint32_t which;
    uint16_t expected;
  } rows[] = {
      {1, false, 0, 11}, {1, false, 1, 22}, {0, true, 0, 11}, {0, true, 1, 22},
      {0, false, 0, 7},  {1, true, 1, 7},
  };
  for (const Row& r : rows) {
    SCOPED_TRACE(r.bit * 100 + r.flip * 10 + r.which);
    EXPECT_EQ(store.weight_override(index, q14(), 7, r.bit, r.flip, r.which), r.expected);
  }
  store.set_weight_override(e, 5, 6);  // updates in place
  EXPECT_EQ(store.weight_override(index, q14(), 7, 1, false, 1), 6);
  EXPECT_EQ(store.size(), 1u);
  store.reset();
  EXPECT_EQ(store.weight_override(index, q14(), 7, 1, false, 0), 7);
}

TEST_F(StoreTest, ParkingMovesTheContentsToTheParkedStore) {
  QEntryStorage::destroy_parked();
  QEntry* a = quad14(q14(), {4});
  QEntry* b = quad14(q14(1), {2, 3});
  const ElementId x = id(53, 2, q14());
  const ElementId far_p = id(54, 2, q14(1));
  a->set_cost(x, 40000, 0);
  ASSERT_TRUE(a->set_link(x, far_p, false, 120, 50));
  const uint32_t override_index = id(55, 3, q14()).index_word;
  store.set_weight_override({override_index | zcore::kDirectionBit, q14()}, 11, 22);
  store.set_end_elements(x, far_p);
  const uint32_t count = store.count();

  store.park();
  const QEntryStorage* parked = QEntryStorage::parked();
  ASSERT_NE(parked, nullptr);
  // This store is as new: nothing initialised, nothing found.
  EXPECT_EQ(store.count(), 0u);
  EXPECT_EQ(store.entry(0), nullptr);
  EXPECT_EQ(store.find(x), nullptr);
  EXPECT_EQ(store.weight_override(override_index, q14(), 7, 1, false, 0), 7);
  EXPECT_EQ(store.start_element().qnr, QEntryStorage::kNoEndElement);
  // The parked one holds the same QEntries with their search state; the
  // far link reads its predecessor's quad through the parked store.
  EXPECT_EQ(parked->count(), count);
  EXPECT_EQ(parked->find(x), a);
  EXPECT_EQ(parked->entry(2), b);
  EXPECT_EQ(a->cost_of(x, 0), 40000);
  EXPECT_EQ(a->link_of(x), far_p);
  EXPECT_EQ(a->length_and_speed(x), (std::pair<uint16_t, uint8_t>{120, 50}));
  EXPECT_EQ(parked->weight_override(override_index, q14(), 7, 1, false, 1), 22);
  EXPECT_EQ(parked->start_element(), x);
  EXPECT_EQ(parked->target_element(), far_p);
  // ... without their link tables, out of the loaded ring.
  EXPECT_EQ(a->links(), nullptr);
  EXPECT_EQ(b->links(), nullptr);
  for (uint32_t i = 0; i < QEntryStorage::kLoadedRing; ++i) EXPECT_EQ(parked->ring_slot(i), 0u) << i;

  // This store works afresh beside it. Once the parked store is gone, new
  // far links take chunks from this store's own pool: chunks the parked
  // QEntries gave back to it would be freed memory.
  ASSERT_EQ(store.init(), zcore::kOk);
  QEntry* again = quad14(q14(), {4});
  quad14(q14(1), {2, 3});
  QEntryStorage::destroy_parked();
  EXPECT_EQ(QEntryStorage::parked(), nullptr);
  for (uint32_t i = 0; i < 4; ++i) {
    ASSERT_TRUE(again->set_link(id(53, i, q14()), id(54, i % 3, q14(1)), false, 0, 0));
    EXPECT_EQ(again->link_of(id(53, i, q14())), id(54, i % 3, q14(1)));
  }
  // Parking again replaces (destroys) a store parked before; a store that
  // is not initialised parks nothing.
  store.park();
  const QEntryStorage* first = QEntryStorage::parked();
  ASSERT_NE(first, nullptr);
  ASSERT_EQ(store.init(), zcore::kOk);
  quad14(q14(), {4});
  store.park();
  ASSERT_NE(QEntryStorage::parked(), nullptr);
  EXPECT_NE(QEntryStorage::parked(), first);
  EXPECT_EQ(QEntryStorage::parked()->count(), 2u);
  store.park();
  EXPECT_EQ(QEntryStorage::parked()->count(), 2u);
  QEntryStorage::destroy_parked();
}

TEST_F(StoreTest, FindAttributesOfLinkedElements) {
  quad14(q14(), {3});
  zcore::GSegmentAttrPart attr;
  EXPECT_EQ(store.find_attributes({id(53, 2, q14()), 0}, 14, attr), zcore::kOk);
  EXPECT_EQ(attr.id, id(53, 2, q14()));
  EXPECT_EQ(attr.length, 200u);
  EXPECT_EQ(store.find_attributes({id(53, 3, q14()), 0}, 14, attr), 1u);  // not in the quad
  EXPECT_EQ(store.find_attributes({id(53, 0, q14(1)), 0}, 14, attr), 1u);  // quad not in the store
  EXPECT_EQ(store.find_attributes({id(53, 0, q14()), 0}, 13, attr), 1u);   // level-13 quad not in the store
}

TEST_F(StoreTest, VerticesAndEdgesComeFromPools) {
  const ElementId e = id(56, 4, q14());
  zcore::Vertex* v = store.new_vertex(e);
  ASSERT_NE(v, nullptr);
  EXPECT_EQ(v->element(), e);
  EXPECT_FALSE(v->in_heap());
  EXPECT_EQ(v->weight, 1);
  EXPECT_EQ(v->forward_predecessor.qnr, 0xFFFFFFFFu);
  EXPECT_EQ(v->backward_predecessor.qnr, 0xFFFFFFFFu);
  EXPECT_EQ(v->first_edge, nullptr);
  for (int i = 0; i < 3; ++i) {
    zcore::VertexEdge* edge = store.new_edge(id(53, i, q14()));
    ASSERT_NE(edge, nullptr);
    EXPECT_EQ(edge->cost, 1u);
    EXPECT_EQ(edge->road_class, 1);
    EXPECT_EQ(edge->kind, 0);
    EXPECT_EQ(edge->to, id(53, i, q14()));
    edge->vias.push_back({1, 2, 1});
    edge->next = v->first_edge;
    v->first_edge = edge;
  }
  store.release_vertex(v);
  // The pool hands the same memory out again.
  EXPECT_EQ(store.new_vertex(e), v);
}

TEST(QEntryStorageInit, FailedAllocationFreesEverything) {
  zgeo_test::AssertionCapture reports;
  for (uint64_t k = 0; k < 6; ++k) {
    SCOPED_TRACE(k);
    QEntryStorage store;
    {
      zcore::ScopedAllocFailure fail(k, 1);
      if (store.init() != zcore::kOk) {
        EXPECT_EQ(store.get(id(53, 0, q14()), nullptr), nullptr);
        continue;
      }
    }
    EXPECT_NE(store.get(id(53, 0, q14()), nullptr), nullptr);
  }
  // Uninitialised: nothing is made.
  QEntryStorage idle;
  EXPECT_EQ(idle.get(id(53, 0, q14()), nullptr), nullptr);
  EXPECT_EQ(idle.find(id(53, 0, q14())), nullptr);
}

TEST(QEntryStorageInit, RoutingQnr) {
  const uint32_t q = zcore::qnr_make(kCol + 3, kRow + 1, 14);
  EXPECT_EQ(QEntryStorage::routing_qnr({0x35000001, q}), q);
  EXPECT_EQ(QEntryStorage::routing_qnr({0x35200001, q}), zcore::qnr_to_level(q, 13));
  EXPECT_EQ(QEntryStorage::routing_qnr({0x35400001, q}), zcore::qnr_to_level(q, 12));
  EXPECT_EQ(QEntryStorage::routing_qnr({0x35600001, q}), zcore::qnr_to_level(q, 12));
}

}  // namespace
