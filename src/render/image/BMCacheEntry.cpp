/*
 * A bitmap cache entry that owns its pixel block, and its two-step release: without a cache the
 * entry is only marked as no longer cached, and a later call with the cache takes it out and
 * deletes it.
 */
#include "render/image/BMCacheEntry.h"

#include <vector>

#include "common/memory/Mem.h"

namespace zcore {

BMCacheEntry::BMCacheEntry(uint32_t key0, uint32_t key1, uint32_t w, uint32_t h, uint8_t* px, uint32_t fmt)
    : Entry(key0, key1), width(w), height(h), pixels(px), cached(1), flag2(0), flag3(8), format(fmt) {}

BMCacheEntry::~BMCacheEntry() { mem_free(&pixels); }

void BMCacheEntry::release(BMCacheEntry* entry, SimpleHashTable* cache) {
  if (!entry) return;
  if (!cache) {
    entry->cached = 0;
    return;
  }
  if (entry->cached != 0) return;
  // Take out this very entry; newer entries with an equal key go back.
  std::vector<SimpleHashTable::Entry*> newer;
  for (SimpleHashTable::Entry* e = cache->remove(entry->key()); e && e != entry; e = cache->remove(entry->key())) {
    newer.push_back(e);
  }
  // Going backwards restores the order: the entry removed first goes in last.
  for (auto it = newer.rbegin(); it != newer.rend(); ++it) cache->insert(*it);
  delete entry;
}

}  // namespace zcore
