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
  explicit Block(uint32_t i) : Entry(i, 0), index(i) {}
  uint32_t index;
  uint8_t* data = nullptr;  // one block size
  uint32_t byte_count = 0;  // valid bytes; fewer only in the file's last block
  Block* next = nullptr;    // towards the newest
  Block* previous = nullptr;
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

GFileBlockCache::GFileBlockCache(GFile* file, uint32_t block_size_log2, uint32_t block_limit)
    : m_file(file), m_block_size_log2(block_size_log2), m_block_limit(block_limit) {
  m_table.init(block_limit);
  m_table.set_owns_entries(false);
  MutexLock lock(&globalMutex());
  m_next_cache = g_first_cache;
  if (g_first_cache) g_first_cache->m_previous_cache = this;
  g_first_cache = this;
}

GFileBlockCache::~GFileBlockCache() {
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

Status GFileBlockCache::read(void* buffer, uint32_t count) {
  const uint32_t block_size = 1u << m_block_size_log2;
  if (count == 0) return kOk;
  if (count > block_size) {
    uint32_t bytes_read = 0;
    return m_file->read(buffer, count, &bytes_read);
  }
  uint32_t start = 0;
  if (m_file->tell(&start) != kOk) return kReadFailed;
  uint64_t position = start;
  auto* out = static_cast<uint8_t*>(buffer);
  uint32_t left = count;
  Status result = kReadFailed;
  // A request of at most one block spans at most two blocks.
  for (int pass = 0; pass < 2; ++pass) {
    const uint32_t index = static_cast<uint32_t>(position >> m_block_size_log2);
    Block* block = m_newest && m_newest->index == index ? m_newest : find(index);
    if (!block) {
      bool at_end = false;
      const Status s = load(index, &block, &at_end);
      if (at_end) {  // the file ends where this block would start
        result = kEndOfFile;
        break;
      }
      if ((s != kOk && s != kEndOfFile) || !block) return kReadFailed;
    }
    unlink(block);
    link_newest(block);
    const uint64_t offset = position - (uint64_t{index} << m_block_size_log2);
    const uint32_t valid = block->byte_count > offset ? block->byte_count - static_cast<uint32_t>(offset) : 0;
    const uint32_t n = std::min(left, valid);
    std::memcpy(out, block->data + offset, n);
    out += n;
    left -= n;
    position += n;
    if (left == 0) {
      result = kOk;
      break;
    }
    if (block->byte_count < block_size) {  // the file ends inside this block
      result = kEndOfFile;
      break;
    }
  }
  if (m_file->seek(static_cast<uint32_t>(position), static_cast<uint32_t>(position >> 32)) != kOk)
    return kReadFailed;
  return result;
}

void GFileBlockCache::drop_changed(uint64_t start, uint64_t end) {
  if (!m_oldest) return;
  const uint64_t block_size = uint64_t{1} << m_block_size_log2;
  MutexLock lock(&globalMutex());
  for (Block* b = m_oldest; b;) {
    Block* next = b->next;
    const uint64_t first = uint64_t{b->index} << m_block_size_log2;
    const bool overlaps = first < end && first + block_size > start;
    const bool grows = b->byte_count < block_size && end > first + b->byte_count;
    if (overlaps || grows) drop(b);
    b = next;
  }
}

GFileBlockCache::Block* GFileBlockCache::find(uint32_t index) const {
  return static_cast<Block*>(m_table.find({index, 0}));
}

Status GFileBlockCache::load(uint32_t index, Block** block, bool* at_end) {
  *block = nullptr;
  const uint32_t block_size = 1u << m_block_size_log2;
  MutexLock lock(&globalMutex());
  while (m_block_count >= m_block_limit || block_size + g_total_bytes >= kGlobalByteLimit) {
    if (!m_oldest) break;  // only this file's blocks are evicted
    drop(m_oldest);
  }
  Block* b = new (std::nothrow) Block(index);
  if (!b) return kReadFailed;
  if (mem_alloc(block_size, &b->data) != kOk) {
    delete b;
    return kReadFailed;
  }
  const uint64_t first = uint64_t{index} << m_block_size_log2;
  uint32_t bytes_read = 0;
  Status s = m_file->seek(static_cast<uint32_t>(first), static_cast<uint32_t>(first >> 32));
  if (s == kOk) s = m_file->read(b->data, block_size, &bytes_read);
  if ((s == kOk || s == kEndOfFile) && bytes_read > 0) {
    b->byte_count = bytes_read;
    m_table.insert(b);
    link_newest(b);
    ++m_block_count;
    g_total_bytes += bytes_read;
    *block = b;
    return s;
  }
  *at_end = s == kEndOfFile;
  mem_free(&b->data);
  delete b;
  return kReadFailed;
}

void GFileBlockCache::link_newest(Block* block) {
  block->previous = m_newest;
  block->next = nullptr;
  if (m_newest)
    m_newest->next = block;
  else
    m_oldest = block;
  m_newest = block;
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
}

void GFileBlockCache::drop(Block* block) {
  unlink(block);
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
