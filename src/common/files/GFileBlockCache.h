#pragma once
// The block cache of one GFile: fixed-size blocks (8,192 bytes, at most 20
// per file) in use order, with one byte limit (1 MiB) for all caches of the
// process. Loading a block evicts only blocks of the same file, so the
// total exceeds the limit at most by what other files hold when it grows.
// The total is guarded by globalMutex(); a file's own blocks are used by
// its one thread without it.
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

  // Reads through file's direct read, seek and tell.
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
  uint32_t block_count() const { return m_block_count; }
  bool holds_block(uint32_t index) const { return find(index) != nullptr; }

  // Bytes cached by all files of the process.
  static uint64_t total_bytes();
  // Drops every block of every cache (the process reset).
  static void drop_all_caches();

 private:
  struct Block;

  Block* find(uint32_t index) const;
  // Loads block index; at_end tells that the file ends before the block.
  Status load(uint32_t index, Block** block, bool* at_end);
  void link_newest(Block* block);
  void unlink(Block* block);
  // Unlinks and frees; the caller holds globalMutex().
  void drop(Block* block);
  void drop_all();

  Block* m_oldest = nullptr;  // head of the use order
  Block* m_newest = nullptr;  // tail
  SimpleHashTable m_table;    // blocks by (index, 0); owns none of them
  uint32_t m_block_count = 0;
  GFile* m_file;
  uint32_t m_block_size_log2;
  uint32_t m_block_limit;
  // Every live cache of the process, for the process reset.
  GFileBlockCache* m_next_cache = nullptr;
  GFileBlockCache* m_previous_cache = nullptr;
};

}  // namespace zcore
