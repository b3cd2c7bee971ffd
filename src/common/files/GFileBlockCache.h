#pragma once
// The block cache of one GFile: fixed-size blocks (8,192 bytes, at most 20
// per file) with one byte limit (1 MiB) for all caches of the process.
// Every block of every file is in one use order: a file over its own limit
// drops its least recently used block, and a load that would reach the
// process limit drops the least recently used blocks of any file, so the
// total stays below the limit and every file keeps the blocks it uses.
//
// The blocks, their order and the total are guarded by globalMutex(), held
// only to look up, account and copy: the disk read of a missing block runs
// outside it, so cold reads of files on different threads overlap. A
// file's own position and reads belong to its one thread.
#include <cstdint>

#include "common/containers/SimpleHashTable.h"
#include "common/core/Status.h"

namespace zcore {

class GFile;

class GFileBlockCache {
 public:
  static constexpr uint32_t kBlockSizeLog2 = 13;  // 8,192-byte blocks
  static constexpr uint32_t kBlockLimit = 20;     // per file
  static constexpr uint64_t kGlobalByteLimit = 1048576;

  // Reads through the file's positioned direct reads.
  explicit GFileBlockCache(GFile* file, uint32_t block_size_log2 = kBlockSizeLog2,
                           uint32_t block_limit = kBlockLimit);
  // Frees every block (and takes its bytes off the process total).
  ~GFileBlockCache();
  GFileBlockCache(const GFileBlockCache&) = delete;
  GFileBlockCache& operator=(const GFileBlockCache&) = delete;

  // Reads count bytes at the file's position and advances it, like the
  // file's read: 0, 0x4000001C (the bytes up to the end were delivered) or
  // 0x4000001B. Requests larger than a block go to the file directly.
  Status read(void* buffer, uint32_t count);

  // Drops the blocks whose bytes a change of the file's bytes [start, end)
  // makes stale: those overlapping it, and a partly filled last block that
  // the change may extend.
  void drop_changed(uint64_t start, uint64_t end);

  uint32_t block_size() const { return 1u << m_block_size_log2; }
  uint32_t block_count() const;
  bool holds_block(uint32_t index) const;

  // Bytes cached by all files of the process.
  static uint64_t total_bytes();
  // Drops every block of every cache (the process reset).
  static void drop_all_caches();

 private:
  struct Block;

  // The caller holds globalMutex() for all of these.
  Block* find(uint32_t index) const;
  // Makes the block the most recently used of its file and of the process.
  void touch(Block* block);
  void link_newest(Block* block);
  void unlink(Block* block);
  // Unlinks and frees a block of this cache.
  void drop(Block* block);
  void drop_all();
  // Room for one more block: this file's oldest while it is at its limit,
  // then the process's oldest while the total would reach the limit.
  void make_room();

  // Loads block index from the file (outside the lock); at_end tells that
  // the file ends before the block. Null on failure.
  Block* load(uint32_t index, bool* at_end);

  Block* m_oldest = nullptr;  // this file's blocks in use order
  Block* m_newest = nullptr;
  SimpleHashTable m_table;    // blocks by (index, 0); owns none of them
  uint32_t m_block_count = 0;
  GFile* m_file;
  uint32_t m_block_size_log2;
  uint32_t m_block_limit;
  // The use order of every block of the process.
  static Block* g_oldest;
  static Block* g_newest;
  // Every live cache of the process, for the process reset.
  GFileBlockCache* m_next_cache = nullptr;
  GFileBlockCache* m_previous_cache = nullptr;
};

}  // namespace zcore
