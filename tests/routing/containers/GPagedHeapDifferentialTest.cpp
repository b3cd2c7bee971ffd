// The heap against a plain reference: std::priority_queue with lazily
// dropped stale entries standing in for decrease-key, driven through the
// same random pushes, pops and decrease-keys past 65,536 live entries.
#include <gtest/gtest.h>

#include <queue>
#include <random>
#include <vector>

#include "routing/containers/GPagedHeap.h"

namespace {

using zcore::GPagedHeap;
using zcore::PQData;

struct Item : PQData {
  int32_t key = 0;
  bool live = false;
};

struct Reference {
  struct Node {
    int32_t key;
    uint32_t item;
    bool operator>(const Node& o) const { return key > o.key; }
  };
  std::priority_queue<Node, std::vector<Node>, std::greater<Node>> queue;
  std::vector<Item>* items;

  // The smallest live key, dropping entries whose item moved on.
  int32_t top() {
    while (!queue.empty()) {
      const Node& n = queue.top();
      const Item& it = (*items)[n.item];
      if (it.live && it.key == n.key) return n.key;
      queue.pop();
    }
    return GPagedHeap::kEmptyKey;
  }
};

// Every entry's handle knows its position, and the heap is ordered.
void expect_positions(const GPagedHeap& heap) {
  for (uint32_t p = 0; p < heap.count(); ++p) {
    ASSERT_EQ(heap.handle_at(p)->heap_position, p);
    if (p > 0) {
      ASSERT_GE(heap.key_of(heap.handle_at(p)), heap.key_of(heap.handle_at(p >> 1)));
    }
  }
}

void run(uint32_t items_count, uint32_t steps, uint32_t full_check_every, uint32_t seed) {
  std::vector<Item> items(items_count);
  Reference ref{{}, &items};
  GPagedHeap heap(GPagedHeap::kHandleMode, 0x7FFFFFFF);
  std::mt19937 rng(seed);
  uint32_t live = 0, peak = 0;
  std::vector<uint32_t> live_list;  // candidates for decrease-key (may hold stale ones)
  for (uint32_t step = 0; step < steps; ++step) {
    const uint32_t r = rng() % 100;
    // Grow for the first half, then shrink.
    const bool growing = step < steps / 2;
    Item* touched = nullptr;
    if ((growing ? r < 60 : r < 25) && live < items_count) {
      uint32_t i = rng() % items_count;
      while (items[i].live) i = (i + 1) % items_count;
      items[i].key = static_cast<int32_t>(rng() % 2000000) - 1000000;
      items[i].live = true;
      ASSERT_EQ(heap.push(items[i].key, &items[i]), ++live);
      ref.queue.push({items[i].key, i});
      live_list.push_back(i);
      touched = &items[i];
    } else if (r < 80 && !live_list.empty()) {
      const uint32_t k = rng() % live_list.size();
      const uint32_t i = live_list[k];
      if (!items[i].live) {
        live_list[k] = live_list.back();
        live_list.pop_back();
        continue;
      }
      items[i].key -= static_cast<int32_t>(rng() % 5000);
      heap.decrease_key(items[i].key, &items[i]);
      ref.queue.push({items[i].key, i});
      touched = &items[i];
    } else {
      PQData* h = nullptr;
      const int32_t expected = ref.top();
      const int32_t got = heap.pop(&h);
      ASSERT_EQ(got, expected) << "step " << step;
      if (got == GPagedHeap::kEmptyKey) {
        ASSERT_EQ(h, nullptr);
        continue;
      }
      Item* it = static_cast<Item*>(h);
      // Equal keys may come in any order: the item popped has the key.
      ASSERT_TRUE(it->live);
      ASSERT_EQ(it->key, got);
      ASSERT_FALSE(it->in_heap());
      it->live = false;
      --live;
    }
    peak = std::max(peak, live);
    ASSERT_EQ(heap.count(), live);
    if (touched) {
      ASSERT_LT(touched->heap_position, heap.count());
      ASSERT_EQ(heap.handle_at(touched->heap_position), touched);
      ASSERT_EQ(heap.key_of(touched), static_cast<Item*>(touched)->key);
    }
    if (step % full_check_every == 0) expect_positions(heap);
  }
  expect_positions(heap);
  if (items_count > 65536) {
    EXPECT_GT(peak, 65536u);
  }
  // Drain: the rest comes out in order.
  int32_t last = INT32_MIN;
  PQData* h;
  for (int32_t k = heap.pop(&h); k != GPagedHeap::kEmptyKey; k = heap.pop(&h)) {
    ASSERT_GE(k, last);
    ASSERT_EQ(k, ref.top());
    static_cast<Item*>(h)->live = false;
    last = k;
  }
}

// Small: every position checked after every operation.
TEST(GPagedHeapDifferential, SmallCheckedAfterEveryOperation) { run(3000, 20000, 1, 7); }

// Past 65,536 live entries (16-bit positions would wrap): the handles an
// operation touched are checked after it, every position every 2,048 steps.
TEST(GPagedHeapDifferential, BeyondSixteenBitPositions) { run(120000, 400000, 2048, 11); }

}  // namespace
