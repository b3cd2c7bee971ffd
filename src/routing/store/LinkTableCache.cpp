/*
 * Hands out counted link tables from a process-wide cache. acquire looks a table up under the
 * lock, loads a missing one outside it, then locks again and keeps the result only if no drop was
 * counted meanwhile and there is room. A new table starts with one use for the caller and gets a
 * second when the cache keeps it, so each successful acquire and each hold needs one release. Data
 * changes and process resets arrive through hooks and end in drop_kept.
 */
#include "routing/store/LinkTableCache.h"

#include <new>

#include "common/core/ProcessState.h"
#include "common/memory/Mem.h"
#include "common/threads/MutexLock.h"
#include "mapdata/store/GMapDataHooks.h"
#include "mapdata/store/GMapDataManager.h"

namespace zcore {

namespace {

constexpr uint32_t kBuckets = 1024;

[[maybe_unused]] const bool g_registered = [] {
  register_process_reset("route link tables", [] { LinkTableCache::process().clear(); });
  return true;
}();

LinkTableCache::Table* new_table(GMapDataManager* manager, uint32_t qnr, uint32_t package) {
  void* p = nullptr;
  if (mem_alloc_raw(sizeof(LinkTableCache::Table), &p) != kOk) return nullptr;
  return new (p) LinkTableCache::Table(manager, qnr, package);
}

}  // namespace

LinkTableCache::LinkTableCache() : m_tables(kBuckets, SimpleHashTable::Buckets::kMixed) {
  m_tables.set_owns_entries(false);
  set_data_change_hook([](const GMapDataManager* m) { process().forget(m); });
}

LinkTableCache& LinkTableCache::process() {
  // Never destroyed: tables still in use at exit would outlive it.
  static LinkTableCache* cache = new LinkTableCache;
  return *cache;
}

const LinkTableCache::Table* LinkTableCache::acquire(GMapDataManager* manager, uint32_t qnr, uint32_t package) {
  if (!manager) return nullptr;
  bool other_manager = false;
  {
    MutexLock lock(&m_mutex);
    if (m_manager == manager) {
      // The use is taken under the same lock as the lookup; otherwise a drop could free the table
      // in between.
      if (auto* t = static_cast<Table*>(m_tables.find({qnr, package}))) {
        t->uses.fetch_add(1);
        m_hits.fetch_add(1);
        return t;
      }
    }
    other_manager = m_manager != nullptr && m_manager != manager;
  }
  if (other_manager) drop_kept(nullptr);
  uint64_t generation = 0;
  {
    MutexLock lock(&m_mutex);
    // Read after this call's own drop, which would otherwise make the new table look outdated.
    generation = m_generation;
  }
  // Loaded outside the lock: loading takes the manager's lock, which its
  // change listener holds while it calls forget.
  Table* t = new_table(manager, qnr, package);
  if (!t) return nullptr;
  if (t->map.load(qnr, package) != kOk) {
    release(t);
    return nullptr;
  }
  m_loads.fetch_add(1);
  // A search reads a quad's attributes many times over.
  t->map.attributes().keep_decoded();
  MutexLock lock(&m_mutex);
  // A drop since the load began (the data may have changed): not kept.
  if (m_generation != generation) return t;
  if (!m_manager) m_manager = manager;
  // Another thread may meanwhile have claimed the cache for another manager or kept the same quad;
  // this table then stays the caller's alone.
  if (m_manager != manager || m_tables.size() >= kMaxTables || m_tables.find({qnr, package})) return t;
  t->uses.fetch_add(1);
  m_tables.insert(t);
  return t;
}

void LinkTableCache::hold(const Table* table) {
  if (table) const_cast<Table*>(table)->uses.fetch_add(1);
}

void LinkTableCache::release(const Table* table) {
  if (!table) return;
  auto* t = const_cast<Table*>(table);
  // fetch_sub returns the count before the subtraction, so 1 means this was the last use.
  if (t->uses.fetch_sub(1) != 1) return;
  t->~Table();
  void* p = t;
  mem_free_raw(&p);
}

void LinkTableCache::drop_kept(const GMapDataManager* only) {
  Table* taken = nullptr;
  {
    MutexLock lock(&m_mutex);
    if (only && m_manager != only) return;
    SimpleHashTable::Iterator it;
    while (SimpleHashTable::Entry* e = m_tables.next(it)) {
      m_tables.remove(e->key());
      auto* t = static_cast<Table*>(e);
      // Chained through the tables themselves, so dropping needs no memory.
      t->next_dropped = taken;
      taken = t;
    }
    m_manager = nullptr;
    ++m_generation;
  }
  while (taken) {
    // Read first, as release may free the table.
    Table* next = taken->next_dropped;
    release(taken);
    taken = next;
  }
}

void LinkTableCache::clear() { drop_kept(nullptr); }

void LinkTableCache::forget(const GMapDataManager* manager) { drop_kept(manager); }

uint32_t LinkTableCache::size() const {
  MutexLock lock(&m_mutex);
  return m_tables.size();
}

}  // namespace zcore
