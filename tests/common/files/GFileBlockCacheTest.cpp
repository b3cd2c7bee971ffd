/*
 * Tests the block cache that sits between GFile reads and the disk. Small reads load whole blocks,
 * while reads larger than a block go past the cache. Two limits apply, one on the blocks of each
 * cache and one on the bytes of the whole process, and both evict the least recently used block.
 * Writes and size changes must never leave old bytes visible. Because the byte total is shared by
 * the process, the tests reset it before they start.
 */
#include "common/files/GFileBlockCache.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <cstring>
#include <functional>
#include <memory>
#include <string>
#include <thread>
#include <vector>

#include "common/files/GFile.h"
#include "common/core/ProcessState.h"
#include "support/BytePattern.h"
#include "support/TempDir.h"

using namespace zcore;
using zgeo_test::byte_pattern;
using zgeo_test::TempDir;

namespace {

// Must equal the block size of the cache that GFile creates, since offsets, block counts and byte
// totals below are all derived from it.
constexpr uint32_t kBlock = 8192;

uint32_t position_of(GFile& f) {
  uint32_t p = 0;
  EXPECT_EQ(f.tell(&p), kOk);
  return p;
}

// A file of the given bytes in a temporary directory, open with its cache.
struct CachedFile {
  // Uses EXPECT because fatal gtest assertions cannot be used in a constructor.
  explicit CachedFile(const std::vector<uint8_t>& content, uint32_t mode = GFile::kOpenReadOnly) : bytes(content) {
    dir.write("f", bytes);
    EXPECT_EQ(file.open(dir.u16("f").c_str(), mode), kOk);
    EXPECT_NE(file.block_cache(), nullptr);
  }
  GFileBlockCache& cache() { return *file.block_cache(); }
  // Reads count bytes at offset through the cache.
  Status read(uint32_t offset, uint32_t count, std::vector<uint8_t>& got) {
    // The filler shows which bytes a short read left alone.
    got.assign(count, 0xEE);
    EXPECT_EQ(file.seek(offset, 0), kOk);
    return file.read(got.data(), count);
  }
  // Declared before file, so on destruction the file is closed before its directory goes.
  TempDir dir;
  std::vector<uint8_t> bytes;
  GFile file;
};

// The byte total outlives a single test, so blocks left by an earlier one would upset the exact
// totals and evictions expected here.
class GFileBlockCacheTest : public ::testing::Test {
 protected:
  void SetUp() override {
    reset_process_state();
    ASSERT_EQ(GFileBlockCache::total_bytes(), 0u);
  }
};

}  // namespace

TEST_F(GFileBlockCacheTest, Reads) {
  struct Case {
    const char* name;
    uint32_t file_size;
    uint32_t offset;
    uint32_t count;
    Status expect;
    // Bytes that must arrive even when the status is kEndOfFile; the rest of the buffer keeps its
    // filler.
    uint32_t delivered;
    uint32_t blocks;  // cached afterwards
  };
  // 24676 bytes: three full blocks and a fourth of 100 bytes.
  const uint32_t size = 3 * kBlock + 100;
  // A read of 10 bytes at 8187 ends at 8196 and so touches blocks 0 and 1. Reading at offset 24676
  // still caches one block, because that offset falls in the short last block; at 16384 in a file
  // of two full blocks there is no block to load, so none is cached. kEndOfFile means fewer bytes
  // than asked for, not merely that the end is near.
  const Case cases[] = {
      {"inside one block", size, 100, 50, kOk, 50, 1},
      {"across a block boundary", size, kBlock - 5, 10, kOk, 10, 2},
      {"one whole block", size, kBlock, kBlock, kOk, kBlock, 1},
      {"into the short last block", size, 3 * kBlock - 5, 10, kOk, 10, 2},
      {"past the end", size, size - 4, 10, kEndOfFile, 4, 1},
      {"at the end", size, size, 10, kEndOfFile, 0, 1},
      {"larger than a block bypasses", size, 0, kBlock + 1, kOk, kBlock + 1, 0},
      {"larger than a block past the end", size, size - kBlock - 8, kBlock + 20, kEndOfFile, kBlock + 8, 0},
      {"end on a block boundary", 2 * kBlock, 2 * kBlock - 4, 10, kEndOfFile, 4, 1},
      {"at an end on a block boundary", 2 * kBlock, 2 * kBlock, 10, kEndOfFile, 0, 0},
      {"empty file", 0, 0, 1, kEndOfFile, 0, 0},
      {"nothing asked", size, 7, 0, kOk, 0, 0},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.name);
    CachedFile f(byte_pattern(c.file_size));
    std::vector<uint8_t> got;
    EXPECT_EQ(f.read(c.offset, c.count, got), c.expect);
    EXPECT_TRUE(std::equal(got.begin(), got.begin() + c.delivered, f.bytes.begin() + c.offset));
    EXPECT_TRUE(std::all_of(got.begin() + c.delivered, got.end(), [](uint8_t b) { return b == 0xEE; }));
    // The position advances by the bytes delivered, not by those requested.
    EXPECT_EQ(position_of(f.file), c.offset + c.delivered);
    EXPECT_EQ(f.cache().block_count(), c.blocks);
    // A second read of the same range gives the same answer from the cache.
    std::vector<uint8_t> again;
    EXPECT_EQ(f.read(c.offset, c.count, again), c.expect);
    EXPECT_EQ(again, got);
  }
}

TEST_F(GFileBlockCacheTest, SequentialReadsMatchTheFile) {
  CachedFile f(byte_pattern(5 * kBlock + 333));
  std::vector<uint8_t> all;
  // 97 does not divide 8192, so some chunks straddle a block boundary.
  uint8_t chunk[97];
  Status s;
  while ((s = f.file.read(chunk, sizeof chunk)) == kOk) all.insert(all.end(), chunk, chunk + sizeof chunk);
  EXPECT_EQ(s, kEndOfFile);
  // The last read returned kEndOfFile but still delivered the remainder. Of 41293 bytes, 425 full
  // chunks cover 41225, which leaves 68 in the buffer.
  const size_t tail = f.bytes.size() - all.size();
  all.insert(all.end(), chunk, chunk + tail);
  EXPECT_EQ(all, f.bytes);
}

TEST_F(GFileBlockCacheTest, TheTwentyFirstBlockEvictsTheOldest) {
  CachedFile f(byte_pattern(23 * kBlock));
  std::vector<uint8_t> got;
  // One byte is enough to load a whole block, so twenty reads fill the cache to its block limit.
  for (uint32_t i = 0; i < 20; ++i) ASSERT_EQ(f.read(i * kBlock, 1, got), kOk);
  EXPECT_EQ(f.cache().block_count(), 20u);
  EXPECT_EQ(GFileBlockCache::total_bytes(), 20u * kBlock);

  ASSERT_EQ(f.read(20 * kBlock, 1, got), kOk);
  EXPECT_EQ(f.cache().block_count(), 20u);
  EXPECT_FALSE(f.cache().holds_block(0));
  EXPECT_TRUE(f.cache().holds_block(1));
  EXPECT_TRUE(f.cache().holds_block(20));

  // A read makes a block the newest: the next load evicts block 2, not 1.
  ASSERT_EQ(f.read(1 * kBlock + 9, 1, got), kOk);
  // Blocks 1 to 20 are held at this point and block 1 was just used, which leaves block 2 as the
  // oldest.
  ASSERT_EQ(f.read(21 * kBlock, 1, got), kOk);
  EXPECT_TRUE(f.cache().holds_block(1));
  EXPECT_FALSE(f.cache().holds_block(2));
  EXPECT_EQ(GFileBlockCache::total_bytes(), 20u * kBlock);

  // Closing a file must hand its bytes back to the process total.
  f.file.close();
  EXPECT_EQ(GFileBlockCache::total_bytes(), 0u);
}

TEST_F(GFileBlockCacheTest, OneMegabyteForAllFilesEvictingTheLeastRecentlyUsed) {
  // 64 KiB blocks reach the process limit with two files.
  constexpr uint32_t kLog2 = 16;
  // 65536 bytes, so 16 blocks make exactly 1 MiB. The total has to stay below that, which leaves
  // room for 15 blocks.
  constexpr uint32_t kBig = 1u << kLog2;
  CachedFile a(byte_pattern(30 * kBig, 1));
  CachedFile b(byte_pattern(30 * kBig, 2));
  // Separate caches over the same files, read directly instead of through GFile::read. Their own
  // limit of 20 blocks is out of reach, so evictions here come from the process limit.
  GFileBlockCache cache_a(&a.file, kLog2, 20);
  GFileBlockCache cache_b(&b.file, kLog2, 20);
  uint8_t byte = 0;
  auto read = [&](CachedFile& f, GFileBlockCache& cache, uint32_t index) {
    // The cache reads at the file's current position, so the seek must come first.
    ASSERT_EQ(f.file.seek(index * kBig, 0), kOk);
    ASSERT_EQ(cache.read(&byte, 1), kOk);
    EXPECT_EQ(byte, f.bytes[index * kBig]);
  };

  for (uint32_t i = 0; i < 15; ++i) read(a, cache_a, i);
  EXPECT_EQ(GFileBlockCache::total_bytes(), 15u * kBig);  // one more would reach 1 MiB
  // The sixteenth block would bring the total to the limit, so block 0 has to go first.
  read(a, cache_a, 15);
  EXPECT_EQ(cache_a.block_count(), 15u);
  EXPECT_FALSE(cache_a.holds_block(0));
  EXPECT_EQ(GFileBlockCache::total_bytes(), 15u * kBig);

  // The second file takes the place of the first file's oldest blocks:
  // the total never reaches the limit.
  read(b, cache_b, 0);
  read(b, cache_b, 1);
  EXPECT_EQ(cache_b.block_count(), 2u);
  // Blocks 1 and 2 made room for the two new ones, leaving 3 to 15.
  EXPECT_EQ(cache_a.block_count(), 13u);
  EXPECT_FALSE(cache_a.holds_block(1));
  EXPECT_FALSE(cache_a.holds_block(2));
  EXPECT_EQ(GFileBlockCache::total_bytes(), 15u * kBig);

  // A block just read is the newest of the process: the next load takes
  // the oldest instead (block 4 of the first file, not 3).
  read(a, cache_a, 3);
  // Block 3 was just read again, so block 4 is now the oldest in either cache.
  read(b, cache_b, 2);
  EXPECT_TRUE(cache_a.holds_block(3));
  EXPECT_FALSE(cache_a.holds_block(4));
  EXPECT_TRUE(cache_b.holds_block(0));
  EXPECT_EQ(GFileBlockCache::total_bytes(), 15u * kBig);
}

TEST_F(GFileBlockCacheTest, LaterFilesKeepTheBlocksTheyUse) {
  // 200 files of two blocks: more than the 128 blocks the process holds.
  std::vector<std::unique_ptr<CachedFile>> files;
  std::vector<uint8_t> got;
  for (uint32_t i = 0; i < 200; ++i) {
    files.push_back(std::make_unique<CachedFile>(byte_pattern(2 * kBlock, i)));
    // Offset 10 loads just the first block of each file, which makes 200 loads in all and pushes
    // out the earliest ones.
    ASSERT_EQ(files.back()->read(10, 4, got), kOk);
  }
  EXPECT_LE(GFileBlockCache::total_bytes(), GFileBlockCache::kGlobalByteLimit);
  CachedFile& last = *files.back();
  // With the process total near its limit, the file in use must be able to load its second block
  // without losing its first. Repeating the rounds would expose two blocks that keep evicting each
  // other.
  for (int round = 0; round < 10; ++round) {
    for (uint32_t block = 0; block < 2; ++block) {
      ASSERT_EQ(last.read(block * kBlock + 100, 16, got), kOk);
      EXPECT_TRUE(std::equal(got.begin(), got.end(), last.bytes.begin() + block * kBlock + 100));
    }
  }
  EXPECT_TRUE(last.cache().holds_block(0));
  EXPECT_TRUE(last.cache().holds_block(1));
  EXPECT_FALSE(files.front()->cache().holds_block(0)) << "the least recently used went";
  EXPECT_LT(GFileBlockCache::total_bytes(), GFileBlockCache::kGlobalByteLimit);
}

TEST_F(GFileBlockCacheTest, CloseAndResetReleaseTheBytes) {
  CachedFile f(byte_pattern(4 * kBlock + 10));
  CachedFile g(byte_pattern(kBlock));
  std::vector<uint8_t> got;
  // Larger than a block, so it leaves nothing in the cache and adds nothing to the totals below.
  ASSERT_EQ(f.read(0, 3 * kBlock, got), kOk);  // at most one block a read: three reads
  ASSERT_EQ(f.read(0, 10, got), kOk);
  ASSERT_EQ(f.read(kBlock, 10, got), kOk);
  ASSERT_EQ(f.read(4 * kBlock, 10, got), kOk);
  ASSERT_EQ(g.read(0, 10, got), kOk);
  // A short block counts with its real length. Blocks 0 and 1 of f give 16384 bytes, its last
  // block 10 and the block of g 8192, together 24586.
  EXPECT_EQ(GFileBlockCache::total_bytes(), 2u * kBlock + 10 + kBlock);
  g.file.close();
  EXPECT_EQ(GFileBlockCache::total_bytes(), 2u * kBlock + 10);

  // Drops the cached blocks while f stays open, so the next read has to load its block afresh.
  reset_process_state();
  EXPECT_EQ(GFileBlockCache::total_bytes(), 0u);
  EXPECT_EQ(f.cache().block_count(), 0u);
  ASSERT_EQ(f.read(kBlock + 3, 10, got), kOk);  // still usable
  EXPECT_TRUE(std::equal(got.begin(), got.end(), f.bytes.begin() + kBlock + 3));
  EXPECT_EQ(GFileBlockCache::total_bytes(), uint64_t{kBlock});
}

// Each case changes a fully cached file and a plain vector in the same way, then reads the file
// back and compares the two. A cached block that was neither updated nor dropped shows up as a
// difference in bytes or in length.
TEST_F(GFileBlockCacheTest, ChangesAreNeverReadStale) {
  const uint32_t size = 2 * kBlock + 100;
  struct Case {
    const char* name;
    // Changes the file and the model of its bytes alike.
    std::function<void(GFile&, std::vector<uint8_t>&)> change;
  };
  // Made with a seed of its own so that written bytes differ from the original content.
  const std::vector<uint8_t> fresh = byte_pattern(kBlock + 50, 99);
  const Case cases[] = {
      {"overwrite inside a block",
       [&](GFile& f, std::vector<uint8_t>& m) {
         ASSERT_EQ(f.seek(10, 0), kOk);
         ASSERT_EQ(f.write(fresh.data(), 20), kOk);
         std::copy(fresh.begin(), fresh.begin() + 20, m.begin() + 10);
       }},
      {"overwrite across a boundary",
       [&](GFile& f, std::vector<uint8_t>& m) {
         // Writes bytes 8189 to 8194, three on each side of the boundary, so two cached blocks are
         // affected.
         ASSERT_EQ(f.seek(kBlock - 3, 0), kOk);
         ASSERT_EQ(f.write(fresh.data(), 6), kOk);
         std::copy(fresh.begin(), fresh.begin() + 6, m.begin() + kBlock - 3);
       }},
      {"a large write over several blocks",
       [&](GFile& f, std::vector<uint8_t>& m) {
         // Covers bytes 5 to 8246. A write larger than a block must still deal with the cached
         // blocks 0 and 1.
         ASSERT_EQ(f.seek(5, 0), kOk);
         ASSERT_EQ(f.write(fresh.data(), kBlock + 50), kOk);
         std::copy(fresh.begin(), fresh.end(), m.begin() + 5);
       }},
      {"append after the short last block",
       [&](GFile& f, std::vector<uint8_t>& m) {
         // The cached last block holds 100 bytes and must grow to 130. If its old length survived,
         // reads would end too early.
         ASSERT_EQ(f.seek_end(), kOk);
         ASSERT_EQ(f.write(fresh.data(), 30), kOk);
         m.insert(m.end(), fresh.begin(), fresh.begin() + 30);
       }},
      {"write past the end leaves zeros",
       [&](GFile& f, std::vector<uint8_t>& m) {
         // The 40 bytes between the old end and the write must read as zeros, although the cached
         // last block ended before them.
         ASSERT_EQ(f.seek(size + 40, 0), kOk);
         ASSERT_EQ(f.write(fresh.data(), 8), kOk);
         m.resize(size + 40, 0);
         m.insert(m.end(), fresh.begin(), fresh.begin() + 8);
       }},
      {"write_le",
       [&](GFile& f, std::vector<uint8_t>& m) {
         ASSERT_EQ(f.seek(kBlock + 1, 0), kOk);
         // Least significant byte first, so the file receives 1, 2, 3, 4.
         ASSERT_EQ(f.write_le(0x04030201, 4), kOk);
         for (int i = 0; i < 4; ++i) m[kBlock + 1 + i] = static_cast<uint8_t>(i + 1);
       }},
      {"truncate",
       [&](GFile& f, std::vector<uint8_t>& m) {
         ASSERT_EQ(f.seek(kBlock + 7, 0), kOk);
         // Cuts at the current position, here 7 bytes into block 1: that block becomes short and
         // block 2 disappears.
         ASSERT_EQ(f.truncate(), kOk);
         m.resize(kBlock + 7);
       }},
      {"truncate past the end grows",
       [&](GFile& f, std::vector<uint8_t>& m) {
         ASSERT_EQ(f.seek(size + 20, 0), kOk);
         // With the position beyond the end, the same call extends the file by 20 zero bytes.
         ASSERT_EQ(f.truncate(), kOk);
         m.resize(size + 20, 0);
       }},
      {"set_size smaller",
       [&](GFile& f, std::vector<uint8_t>& m) {
         // One byte less than a block, so even block 0 turns into a short last block.
         ASSERT_EQ(f.set_size(kBlock - 1), kOk);
         m.resize(kBlock - 1);
       }},
      {"set_size larger",
       [&](GFile& f, std::vector<uint8_t>& m) {
         ASSERT_EQ(f.set_size(3 * kBlock + 5), kOk);
         m.resize(3 * kBlock + 5, 0);
       }},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.name);
    CachedFile f(byte_pattern(size), GFile::kOpenReadWrite);
    std::vector<uint8_t> model = f.bytes;
    std::vector<uint8_t> got;
    // Fill the cache with every block, the short last one too.
    for (uint32_t at = 0; at < size; at += kBlock) ASSERT_EQ(f.read(at, 1, got), kOk);
    // Without all three blocks in the cache, a change might never meet an old copy and the case
    // would prove nothing.
    ASSERT_EQ(f.cache().block_count(), 3u);
    c.change(f.file, model);
    // Read everything back in pieces that straddle the block boundaries.
    std::vector<uint8_t> all;
    // Filling the cache and making the change both moved the position.
    ASSERT_EQ(f.file.seek(0, 0), kOk);
    uint8_t chunk[1000];
    Status s;
    while ((s = f.file.read(chunk, sizeof chunk)) == kOk) all.insert(all.end(), chunk, chunk + sizeof chunk);
    EXPECT_EQ(s, kEndOfFile);
    // Appends the remainder that came with kEndOfFile: 16484 bytes give 16 full chunks and 484
    // more. The modulo keeps the copy inside chunk even when the file's length is wrong, so the
    // size check below can report it.
    all.insert(all.end(), chunk, chunk + (model.size() - all.size()) % sizeof chunk);
    EXPECT_EQ(all.size(), model.size());
    EXPECT_TRUE(all == model);
  }
}

// Each thread has its own file and cache, so the threads meet just in the process-wide byte total
// and the evictions it causes. This test does not use the fixture and therefore resets the state
// itself.
TEST(GFileBlockCacheMT, FilesOnSeveralThreadsShareTheTotal) {
  reset_process_state();
  constexpr int kFiles = 4;
  std::vector<std::thread> readers;
  // One counter for each thread, so the increments need no lock; they are read after the joins.
  std::vector<int> mismatches(kFiles, 0);
  for (int t = 0; t < kFiles; ++t)
    readers.emplace_back([t, &mismatches] {
      CachedFile f(byte_pattern(40 * kBlock + 17, t));
      std::vector<uint8_t> got;
      uint32_t at = 12345u * t;
      for (int i = 0; i < 3000; ++i) {
        // A repeatable pseudo-random walk. The unsigned product may wrap, and the modulo keeps the
        // offset below 327680.
        at = (at * 1103515245u + 12345u) % (40 * kBlock);
        const Status s = f.read(at, 300, got);
        // Near the end fewer than 300 bytes remain: at offset 327679 of 327697 there are 18, and
        // the read then returns kEndOfFile.
        const uint32_t n = std::min<uint32_t>(300, static_cast<uint32_t>(f.bytes.size()) - at);
        if ((s != kOk && s != kEndOfFile) || !std::equal(got.begin(), got.begin() + n, f.bytes.begin() + at))
          ++mismatches[t];
      }
      EXPECT_LE(f.cache().block_count(), GFileBlockCache::kBlockLimit);
    });
  for (auto& r : readers) r.join();
  for (int m : mismatches) EXPECT_EQ(m, 0);
  // Each CachedFile closed its file at the end of its thread, so any remainder means that
  // concurrent updates lost count.
  EXPECT_EQ(GFileBlockCache::total_bytes(), 0u);  // every file closed
}
