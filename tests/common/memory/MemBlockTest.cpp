/*
 * Checks that a MemBlock owns one buffer from mem_alloc together with its size: reset swaps in a
 * new buffer, and release gives the buffer up, which leaves the caller to free it.
 */
#include "common/memory/MemBlock.h"

#include <gtest/gtest.h>

#include "common/memory/Mem.h"

using namespace zcore;

TEST(MemBlock, ResetTakesTheDataAndFreesTheOld) {
  MemBlock block;
  EXPECT_TRUE(block.empty());
  EXPECT_EQ(block.size(), 0u);
  uint8_t* first = nullptr;
  ASSERT_EQ(mem_alloc(8, &first), kOk);
  block.reset(first, 8);
  EXPECT_EQ(block.data(), first);
  EXPECT_EQ(block.size(), 8u);
  uint8_t* second = nullptr;
  ASSERT_EQ(mem_alloc(4, &second), kOk);
  block.reset(second, 4);  // the sanitizer build sees the first block freed
  EXPECT_EQ(block.data(), second);
  block.reset();
  EXPECT_TRUE(block.empty());
  EXPECT_EQ(block.size(), 0u);
  block.reset(nullptr, 5);  // no data has no size
  EXPECT_EQ(block.size(), 0u);
}

TEST(MemBlock, ReleaseHandsTheDataOver) {
  MemBlock block;
  uint8_t* data = nullptr;
  ASSERT_EQ(mem_alloc(3, &data), kOk);
  block.reset(data, 3);
  uint8_t* taken = block.release();
  EXPECT_EQ(taken, data);
  EXPECT_TRUE(block.empty());
  // The block no longer owns the buffer after release, so the test frees it through its own
  // pointer.
  mem_free(&taken);
}
