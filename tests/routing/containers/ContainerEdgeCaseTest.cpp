// The containers' edge cases as one table: each row drives one container
// and says what it must show.
#include <gtest/gtest.h>

#include <functional>
#include <string>
#include <vector>

#include "common/memory/Mem.h"
#include "routing/containers/GBumpBlock.h"
#include "routing/containers/GFixedPool.h"
#include "routing/containers/GPagedHeap.h"
#include "routing/containers/GSlotList.h"
#include "support/AssertionCapture.h"

namespace {

using zcore::GBumpBlock;
using zcore::GFixedPool;
using zcore::GPagedHeap;
using zcore::GSlotList;
using zcore::PQData;

// The sizes of the allocations made while the recorder lives.
class AllocationSizes {
 public:
  // Returning false lets every allocation go ahead, so the hook records sizes and refuses nothing.
  // It captures this, so the recorder has to stay at its address until the destructor has taken
  // the hook out.
  AllocationSizes() {
    m_old = zcore::set_alloc_failure_hook([this](size_t size) {
      sizes.push_back(size);
      return false;
    });
  }
  // Puts back the hook found at construction, so nested recorders must end in the reverse order of
  // their creation.
  ~AllocationSizes() { zcore::set_alloc_failure_hook(std::move(m_old)); }
  size_t count_of(size_t size) const {
    size_t n = 0;
    for (size_t s : sizes) n += s == size;
    return n;
  }
  std::vector<size_t> sizes;

 private:
  zcore::AllocFailureHook m_old;
};

// One row of the table. run makes its own gtest checks, and a failed ASSERT inside it returns from
// that row's function only, so the rows after it still run.
struct EdgeCase {
  std::string name;
  std::function<void()> run;
};

const std::vector<EdgeCase>& edge_cases() {
  static const std::vector<EdgeCase> cases = {
      {"equal keys pop in key order",
       [] {
         GPagedHeap heap(GPagedHeap::kHandleMode, 0x7FFFFFFF);
         PQData items[4];
         const int32_t keys[4] = {5, 3, 3, 1};
         // push returns the count after the insertion, hence i + 1.
         for (int i = 0; i < 4; ++i) EXPECT_EQ(heap.push(keys[i], &items[i]), uint32_t(i + 1));
         std::vector<int32_t> popped;
         std::vector<PQData*> handles;
         for (int i = 0; i < 4; ++i) {
           PQData* h = nullptr;
           popped.push_back(heap.pop(&h));
           handles.push_back(h);
           EXPECT_FALSE(h->in_heap());
         }
         // The two entries with key 3 may come out in either order, so only the handles of the
         // unique keys are checked: 1 belongs to items[3] and 5 to items[0].
         EXPECT_EQ(popped, (std::vector<int32_t>{1, 3, 3, 5}));
         EXPECT_EQ(handles.front(), &items[3]);
         EXPECT_EQ(handles.back(), &items[0]);
       }},
      {"value heap of capacity 4096 holds 4095",
       [] {
         GPagedHeap heap(GPagedHeap::kValueMode, 4096);
         for (uint32_t i = 0; i < 4095; ++i) EXPECT_EQ(heap.push(int32_t(i), i, ~i), i + 1);
         // The 4096th push keeps the count: the entry in the last position goes.
         EXPECT_EQ(heap.push(-1, 77, 78), 4095u);
         GPagedHeap::Value v;
         EXPECT_EQ(heap.pop(&v), -1);
         EXPECT_EQ(v.first, 77u);
         EXPECT_EQ(v.second, 78u);
         // Starts at 1 for the pop of -1 above; the loop adds the 4094 entries left. It stops at
         // kEmptyKey, so no stored key may have that value.
         uint32_t n = 1;
         while (heap.pop(&v) != GPagedHeap::kEmptyKey) ++n;
         EXPECT_EQ(n, 4095u);
       }},
      {"popping an empty heap",
       [] {
         GPagedHeap heap(GPagedHeap::kHandleMode, 0x7FFFFFFF);
         PQData dummy;
         // h starts out non-null, so the null seen below must have been written by pop. v is
         // preset to 5 and 6 for the same reason.
         PQData* h = &dummy;
         EXPECT_EQ(heap.pop(&h), 0x7FFFFFFF);
         EXPECT_EQ(h, nullptr);
         GPagedHeap values(GPagedHeap::kValueMode, 4096);
         GPagedHeap::Value v{5, 6};
         EXPECT_EQ(values.pop(&v), 0x7FFFFFFF);
         EXPECT_EQ(v.first, 0u);
       }},
      {"pool of 60-byte items: a 484-byte block per eight",
       [] {
         GFixedPool pool;
         pool.init(60);
         // Created after init, so it sees only what the alloc calls request.
         AllocationSizes sizes;
         std::vector<void*> items;
         for (int i = 0; i < 8; ++i) items.push_back(pool.alloc(60));
         // Eight items take 8 * 60 = 480 of the 484 bytes. The ninth finds the block full and
         // brings in the second one.
         EXPECT_EQ(sizes.count_of(484), 1u);
         items.push_back(pool.alloc(60));
         EXPECT_EQ(sizes.count_of(484), 2u);
         EXPECT_EQ(pool.block_count(), 2u);
         EXPECT_EQ(pool.live_count(), 9u);
         for (void* p : items) pool.free(p, 60);
         EXPECT_EQ(pool.live_count(), 0u);
         // Freed items are handed out again before a new block is made.
         for (int i = 0; i < 16; ++i) items[i % 9] = pool.alloc(60);
         // Sixteen items are exactly what two blocks of eight hold, so the number of block
         // allocations stays at two.
         EXPECT_EQ(sizes.count_of(484), 2u);
       }},
      {"bump block: 16385 refused, 16384 once",
       [] {
         GBumpBlock* b = GBumpBlock::create();
         ASSERT_NE(b, nullptr);
         // A refused request uses up nothing: the full 16384 bytes are still there for the next
         // call.
         EXPECT_EQ(b->alloc(16385), nullptr);
         EXPECT_NE(b->alloc(16384), nullptr);
         EXPECT_EQ(b->alloc(16384), nullptr);
         EXPECT_EQ(b->alloc(1), nullptr);
         EXPECT_EQ(b->remaining(), 0u);
         GBumpBlock::destroy(b);
       }},
      {"slot set past a full chunk appends",
       [] {
         GSlotList list;
         for (uint32_t i = 0; i < 8; ++i) EXPECT_EQ(list.append(100 + i), i);
         // Eight values fill slots 0 to 7, so slot 9 lies past the end. The value goes to the next
         // free slot, 8, and the returned index is the one to keep; slot 9 still reads as 0.
         EXPECT_EQ(list.set(9, 555), 8u);
         EXPECT_EQ(list.get(8), 555u);
         EXPECT_EQ(list.get(9), 0u);
         EXPECT_EQ(list.chunk_count(), 2u);
       }},
  };
  return cases;
}

TEST(RoutingContainers, EdgeCases) {
  for (const EdgeCase& c : edge_cases()) {
    SCOPED_TRACE(c.name);
    c.run();
  }
}

TEST(GFixedPool, OtherSizesGoToTheGeneralAllocator) {
  GFixedPool pool;
  pool.init(24);
  AllocationSizes sizes;
  // The pool's items are 24 bytes, so this request is passed on at its own size and is not part of
  // live_count. free gets the size too, to send the memory back the same way.
  void* odd = pool.alloc(100);
  ASSERT_NE(odd, nullptr);
  EXPECT_EQ(sizes.count_of(100), 1u);
  EXPECT_EQ(pool.live_count(), 0u);
  pool.free(odd, 100);
  // Freeing null is a no-op and leaves the live count alone, as the count of 1 after the next
  // alloc shows.
  pool.free(nullptr, 24);
  void* a = pool.alloc(24);
  EXPECT_EQ(pool.live_count(), 1u);
  // Drops the blocks even though a is still handed out; a dangles from here on and must not be
  // freed or read.
  pool.release_all();
  EXPECT_EQ(pool.block_count(), 0u);
  EXPECT_EQ(pool.live_count(), 0u);
  (void)a;
}

TEST(GFixedPool, BlockRefusedGivesNull) {
  GFixedPool pool;
  pool.init(32);
  zgeo_test::AssertionCapture reports;
  // Set up after init: the pool asks for its first block only in alloc, which is where the refusal
  // strikes.
  zcore::ScopedAllocFailure fail(0);
  EXPECT_EQ(pool.alloc(32), nullptr);
  EXPECT_EQ(pool.live_count(), 0u);
}

TEST(GBumpBlock, ChainBytesAndFreeChain) {
  GBumpBlock* first = GBumpBlock::create();
  // create takes the block to link behind the new one, so the chain runs from head through a
  // middle block to first. chain_bytes counts from the block it is called on to the end: three
  // blocks from head, one from first.
  GBumpBlock* head = GBumpBlock::create(GBumpBlock::create(first));
  EXPECT_EQ(head->chain_bytes(), 3u * 16392);
  EXPECT_EQ(first->chain_bytes(), 16392u);
  // Frees the blocks behind head but keeps head itself, which still has to be destroyed. first is
  // dangling after this call.
  head->free_chain();
  EXPECT_EQ(head->chain_bytes(), 16392u);
  GBumpBlock::destroy(head);
  // Allocations are 8-byte aligned one after another.
  GBumpBlock* b = GBumpBlock::create();
  uint8_t* p = static_cast<uint8_t*>(b->alloc(3));
  uint8_t* q = static_cast<uint8_t*>(b->alloc(2));
  EXPECT_EQ(q - p, 8);
  // The second allocation starts at offset 8 and ends at 10. Padding is added only when the next
  // allocation needs it, so 10 bytes are used and not 16.
  EXPECT_EQ(b->remaining(), 16384u - 10);
  GBumpBlock::destroy(b);
}

TEST(GSlotList, ValuesAndIndicesAcrossChunks) {
  GFixedPool pool;
  pool.init(sizeof(GSlotList::Chunk));
  {
    // The list borrows its chunks from the pool, so the pool must outlive it. The inner scope ends
    // the list first, and the count of 0 afterwards shows that its destructor returned the chunks.
    GSlotList list(&pool);
    // get answers 0 for a slot that does not exist, so 0 cannot be stored. The refused value takes
    // no slot: the next append still gets index 0.
    EXPECT_EQ(list.append(0), GSlotList::kNoSlot);  // values are never 0
    for (uint32_t i = 0; i < 100; ++i) EXPECT_EQ(list.append(i + 1), i);
    EXPECT_EQ(list.set(37, 9999), 37u);
    EXPECT_EQ(list.get(37), 9999u);
    EXPECT_EQ(list.get(99), 100u);
    EXPECT_EQ(list.get(100), 0u);
    EXPECT_EQ(list.get(0xFFFFFFFF), 0u);
    // 100 values at eight to a chunk need 12.5 chunks, rounded up to 13.
    EXPECT_EQ(pool.live_count(), 13u);
  }
  EXPECT_EQ(pool.live_count(), 0u);
}

TEST(GFixedPool, SwappedBlocksTakeTheirItemsBack) {
  GFixedPool first;
  first.init(sizeof(GSlotList::Chunk));
  GFixedPool second;
  second.init(8);
  void* item = second.alloc(8);
  ASSERT_NE(item, nullptr);
  GSlotList list(&first);
  for (uint32_t i = 0; i < 20; ++i) list.append(i + 1);
  ASSERT_EQ(first.live_count(), 3u);
  const uint32_t blocks = first.block_count();

  first.swap(second);
  // The swap exchanges blocks, item size and live count, but the list still points at first, which
  // now deals in 8-byte items. Without this call its chunks would go back to the wrong pool.
  list.repoint_pool(&second);
  EXPECT_EQ(second.item_size(), sizeof(GSlotList::Chunk));
  EXPECT_EQ(second.live_count(), 3u);
  EXPECT_EQ(second.block_count(), blocks);
  EXPECT_EQ(first.item_size(), 8u);
  EXPECT_EQ(first.live_count(), 1u);
  EXPECT_EQ(list.get(19), 20u);
  list.clear();
  EXPECT_EQ(second.live_count(), 0u);
  EXPECT_EQ(first.live_count(), 1u);
  // The chunks given back are handed out again by their new pool.
  EXPECT_EQ(list.append(5), 0u);
  EXPECT_EQ(second.live_count(), 1u);
  // The item came from second, but its block now belongs to first, so it is freed there.
  first.free(item, 8);
  EXPECT_EQ(first.live_count(), 0u);
}

TEST(GPagedHeap, DecreaseKeyAndKeyOf) {
  GPagedHeap heap(GPagedHeap::kHandleMode, 0x7FFFFFFF);
  PQData a, b, c, outside;
  heap.push(10, &a);
  heap.push(20, &b);
  heap.push(30, &c);
  EXPECT_EQ(heap.key_of(&c), 30);
  EXPECT_EQ(heap.key_of(&outside), 0x7FFFFFFF);
  // Lowers the key from 30 to 5, which moves c ahead of a and b; the next pop returns it.
  heap.decrease_key(5, &c);
  heap.decrease_key(1, &outside);  // in no heap: nothing happens
  EXPECT_EQ(heap.key_of(&c), 5);
  PQData* h;
  EXPECT_EQ(heap.pop(&h), 5);
  EXPECT_EQ(h, &c);
  EXPECT_EQ(heap.key_of(&c), 0x7FFFFFFF);
  EXPECT_EQ(heap.count(), 2u);
  // Value mode ignores decrease_key.
  GPagedHeap values(GPagedHeap::kValueMode, 4096);
  values.push(3, 1, 2);
  // a is still queued in the other heap, so its handle holds a valid position there; this heap
  // must not act on it.
  values.decrease_key(1, &a);
  GPagedHeap::Value v;
  EXPECT_EQ(values.pop(&v), 3);
}

TEST(GPagedHeap, PagesShrinkWithOneSpare) {
  GPagedHeap heap(GPagedHeap::kValueMode, 0x7FFFFFFF);
  for (uint32_t i = 0; i < 5 * 1024; ++i) heap.push(int32_t(i), i, 0);
  // 5 * 1024 entries at 1024 to a page fill five pages.
  EXPECT_EQ(heap.pages_held(), 5u);
  GPagedHeap::Value v;
  while (heap.count() > 1000) heap.pop(&v);
  // In use: page 0; the page above it stays as the spare.
  EXPECT_EQ(heap.pages_held(), 2u);
}

TEST(GPagedHeap, RefusedPageChangesNothing) {
  GPagedHeap heap(GPagedHeap::kHandleMode, 0x7FFFFFFF);
  PQData item;
  {
    zgeo_test::AssertionCapture reports;
    zcore::ScopedAllocFailure fail(0);
    // The heap gets its first page at the first push, so the refusal hits here. The handle stays
    // unqueued and can be pushed again once memory is available.
    EXPECT_EQ(heap.push(1, &item), GPagedHeap::kPushFailed);
  }
  EXPECT_EQ(heap.count(), 0u);
  EXPECT_FALSE(item.in_heap());
  EXPECT_EQ(heap.push(1, &item), 1u);
}

}  // namespace
