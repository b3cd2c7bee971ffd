/*
 * Serves small reads from blocks of the file kept in memory and goes to the disk only for a block
 * that is missing. A read looks its block up and copies from it under globalMutex(). On a miss it
 * loads the block without the lock, copies from it while no other thread can reach it, then locks
 * again to make room and link it. A linked block is in its cache's table, in that cache's use
 * order and in the process's use order, and it counts in both totals; drop() undoes all of this
 * together.
 */
#include "common/files/GFileBlockCache.h"

#include <algorithm>
#include <cstring>
#include <new>

#include "common/files/GFile.h"
#include "common/memory/Mem.h"
#include "common/threads/Mutex.h"
#include "common/core/ProcessState.h"

namespace zcore {

struct GFileBlockCache::Block : SimpleHashTable::Entry {
  Block(GFileBlockCache* c, uint32_t i) : Entry(i, 0), owner(c), index(i) {}
  // Eviction by the process order starts from a bare block, so the block must lead back to the
  // cache whose table, order and count it is in.
  GFileBlockCache* owner;
  uint32_t index;
  uint8_t* data = nullptr;  // one block size
  uint32_t byte_count = 0;  // valid bytes; fewer only in the file's last block
  Block* next = nullptr;    // the file's use order, towards the newest
  Block* previous = nullptr;
  Block* newer = nullptr;   // the process's use order
  Block* older = nullptr;
};

namespace {

// Process-wide, guarded by globalMutex().
uint64_t g_total_bytes = 0;
GFileBlockCache* g_first_cache = nullptr;

[[maybe_unused]] const bool g_registered = [] {
  globalMutex();  // made before any file is read
  register_process_reset("file block cache", &GFileBlockCache::drop_all_caches);
  return true;
}();

}  // namespace

GFileBlockCache::Block* GFileBlockCache::g_oldest = nullptr;
GFileBlockCache::Block* GFileBlockCache::g_newest = nullptr;

GFileBlockCache::GFileBlockCache(GFile* file, uint32_t block_size_log2, uint32_t block_limit)
    : m_file(file), m_block_size_log2(block_size_log2), m_block_limit(block_limit) {
  m_table.init(block_limit);
  // The table only finds blocks; drop() takes them out of it and deletes them itself.
  m_table.set_owns_entries(false);
  MutexLock lock(&globalMutex());
  m_next_cache = g_first_cache;
  if (g_first_cache) g_first_cache->m_previous_cache = this;
  g_first_cache = this;
}

GFileBlockCache::~GFileBlockCache() {
  // Held to the end, because a load on another thread may be evicting blocks of this cache and a
  // process reset may be walking the list of caches.
  MutexLock lock(&globalMutex());
  drop_all();
  if (m_previous_cache)
    m_previous_cache->m_next_cache = m_next_cache;
  else
    g_first_cache = m_next_cache;
  if (m_next_cache) m_next_cache->m_previous_cache = m_previous_cache;
}

uint64_t GFileBlockCache::total_bytes() {
  MutexLock lock(&globalMutex());
  return g_total_bytes;
}

void GFileBlockCache::drop_all_caches() {
  MutexLock lock(&globalMutex());
  for (GFileBlockCache* c = g_first_cache; c; c = c->m_next_cache) c->drop_all();
  g_total_bytes = 0;
}

uint32_t GFileBlockCache::block_count() const {
  MutexLock lock(&globalMutex());
  return m_block_count;
}

bool GFileBlockCache::holds_block(uint32_t index) const {
  MutexLock lock(&globalMutex());
  return find(index) != nullptr;
}

Status GFileBlockCache::read(void* buffer, uint32_t count) {
  const uint32_t block_size = 1u << m_block_size_log2;
  if (count == 0) return kOk;
  // A larger request could span more than the two blocks the loop below handles. One of exactly a
  // block still goes through the cache.
  if (count > block_size) {
    uint32_t bytes_read = 0;
    return m_file->read(buffer, count, &bytes_read);
  }
  uint64_t position = m_file->position();
  auto* out = static_cast<uint8_t*>(buffer);
  uint32_t left = count;
  Status result = kReadFailed;
  // A request of at most one block spans at most two blocks.
  for (int pass = 0; pass < 2; ++pass) {
    // With 8,192-byte blocks, 500 bytes at position 8,000 take 192 bytes from block 0 at offset
    // 8,000, then 308 from block 1 at offset 0.
    const uint32_t index = static_cast<uint32_t>(position >> m_block_size_log2);
    const uint64_t offset = position - (uint64_t{index} << m_block_size_log2);
    uint32_t byte_count = 0;
    uint32_t n = 0;
    bool present = false;
    {
      // The copy stays under the lock, since a load on another thread may evict and free this very
      // block through the process order.
      MutexLock lock(&globalMutex());
      // Trying the newest block first saves the table lookup while successive reads stay in one
      // block.
      Block* block = m_newest && m_newest->index == index ? m_newest : find(index);
      if (block) {
        present = true;
        touch(block);
        byte_count = block->byte_count;
        // In a file of 10,000 bytes block 1 holds 1,808, so a read at 10,000 has offset 1,808 and
        // 0 valid bytes: it copies nothing and ends with kEndOfFile below.
        const uint32_t valid = byte_count > offset ? byte_count - static_cast<uint32_t>(offset) : 0;
        n = std::min(left, valid);
        std::memcpy(out, block->data + offset, n);
      }
    }
    if (!present) {
      bool at_end = false;
      Block* loaded = load(index, &at_end);
      if (at_end) {  // the file ends where this block would start
        result = kEndOfFile;
        break;
      }
      // Returns without storing the position, so the file stays where it was even if the first
      // pass has already copied bytes.
      if (!loaded) return kReadFailed;
      byte_count = loaded->byte_count;
      const uint32_t valid = byte_count > offset ? byte_count - static_cast<uint32_t>(offset) : 0;
      n = std::min(left, valid);
      std::memcpy(out, loaded->data + offset, n);
      MutexLock lock(&globalMutex());
      // Done before the new block is linked, so that the block cannot be evicted by its own
      // arrival.
      make_room();
      m_table.insert(loaded);
      link_newest(loaded);
      ++m_block_count;
      g_total_bytes += loaded->byte_count;
    }
    out += n;
    left -= n;
    position += n;
    if (left == 0) {
      result = kOk;
      break;
    }
    if (byte_count < block_size) {  // the file ends inside this block
      result = kEndOfFile;
      break;
    }
  }
  // Reached at the end of the file too, so the position moves past the bytes that were delivered.
  m_file->set_position(position);
  return result;
}

void GFileBlockCache::drop_changed(uint64_t start, uint64_t end) {
  const uint64_t block_size = uint64_t{1} << m_block_size_log2;
  MutexLock lock(&globalMutex());
  for (Block* b = m_oldest; b;) {
    // Taken first, because drop() frees b.
    Block* next = b->next;
    const uint64_t first = uint64_t{b->index} << m_block_size_log2;
    const bool overlaps = first < end && first + block_size > start;
    // If the file has 10,000 bytes and bytes from 20,000 on are written, block 1 is not
    // overlapped, but its 1,808 bytes no longer reach the file's end. Kept, it would make reads
    // report the end of the file too early.
    const bool grows = b->byte_count < block_size && end > first + b->byte_count;
    if (overlaps || grows) drop(b);
    b = next;
  }
}

GFileBlockCache::Block* GFileBlockCache::find(uint32_t index) const {
  return static_cast<Block*>(m_table.find({index, 0}));
}

GFileBlockCache::Block* GFileBlockCache::load(uint32_t index, bool* at_end) {
  *at_end = false;
  const uint32_t block_size = 1u << m_block_size_log2;
  Block* b = new (std::nothrow) Block(this, index);
  if (!b) return nullptr;
  if (mem_alloc(block_size, &b->data) != kOk) {
    delete b;
    return nullptr;
  }
  uint32_t bytes_read = 0;
  const Status s = m_file->read_direct(uint64_t{index} << m_block_size_log2, b->data, block_size, &bytes_read);
  // A short read that brought some bytes is the file's last block and is kept with its smaller
  // byte_count. Without bytes the block is freed, and at_end separates the end of the file from a
  // failure.
  if ((s == kOk || s == kEndOfFile) && bytes_read > 0) {
    b->byte_count = bytes_read;
    return b;
  }
  *at_end = s == kEndOfFile;
  mem_free(&b->data);
  delete b;
  return nullptr;
}

void GFileBlockCache::make_room() {
  // Counts a full block even if the new one is shorter. With the default sizes eviction starts at
  // 1,040,384 cached bytes, so at most 127 full blocks remain after the insertion.
  const uint32_t block_size = 1u << m_block_size_log2;
  while (m_block_count >= m_block_limit && m_oldest) drop(m_oldest);
  while (block_size + g_total_bytes >= kGlobalByteLimit && g_oldest) g_oldest->owner->drop(g_oldest);
}

void GFileBlockCache::touch(Block* block) {
  unlink(block);
  link_newest(block);
}

// The block must be in neither order when this is called; touch() unlinks it first.
void GFileBlockCache::link_newest(Block* block) {
  block->previous = m_newest;
  block->next = nullptr;
  if (m_newest)
    m_newest->next = block;
  else
    m_oldest = block;
  m_newest = block;
  block->older = g_newest;
  block->newer = nullptr;
  if (g_newest)
    g_newest->newer = block;
  else
    g_oldest = block;
  g_newest = block;
}

void GFileBlockCache::unlink(Block* block) {
  if (block->previous)
    block->previous->next = block->next;
  else
    m_oldest = block->next;
  if (block->next)
    block->next->previous = block->previous;
  else
    m_newest = block->previous;
  block->next = block->previous = nullptr;
  if (block->older)
    block->older->newer = block->newer;
  else
    g_oldest = block->newer;
  if (block->newer)
    block->newer->older = block->older;
  else
    g_newest = block->older;
  block->newer = block->older = nullptr;
}

void GFileBlockCache::drop(Block* block) {
  unlink(block);
  // Needs the block's key, so it comes before the delete. The byte count subtracted below is the
  // one added on insertion, as it does not change in between.
  m_table.remove(block->key());
  --m_block_count;
  g_total_bytes -= block->byte_count;
  mem_free(&block->data);
  delete block;
}

void GFileBlockCache::drop_all() {
  while (m_oldest) drop(m_oldest);
}

}  // namespace zcore
