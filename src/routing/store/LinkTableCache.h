#pragma once
// The decoded link tables (junction tables with their attribute readers) of
// the routing quads, kept between route searches on one map-data manager:
// decoding a quad's link and attribute packages costs more than most of a
// search, and consecutive searches on one map touch the same quads.
//
// A table is shared by counting: the cache holds one use of every kept
// table and each QEntry or placement ring that reads it holds one more, so
// dropping the kept tables never pulls a table from under a running search.
// The cache keeps the tables of one manager at a time. It forgets them when
// a search asks on another manager, when that manager's datasets or headers
// change (added, opened, installed, shut down) and on reset_process_state.
// Only successful loads are kept: a quad whose data is not yet available is
// asked again next time. The cache is process-wide and locked; the tables
// themselves are read-only once loaded.
#include <atomic>
#include <cstdint>

#include "common/containers/SimpleHashTable.h"
#include "common/threads/Mutex.h"
#include "mapdata/roads/GSegIdMap.h"
#include "routing/store/JunctionEdges.h"

namespace zcore {

class GMapDataManager;

class LinkTableCache {
 public:
  // Kept tables at most; beyond them loads are handed out unkept.
  static constexpr uint32_t kMaxTables = 1024;

  struct Table : SimpleHashTable::Entry {
    Table(GMapDataManager* manager, uint32_t qnr, uint32_t package) : Entry(qnr, package), map(manager) {}
    GSegIdMap map;
    JunctionEdges junctions;  // the map's junctions as searches read them
    std::atomic<uint32_t> uses{1};
    Table* next_dropped = nullptr;  // the chain of tables being dropped
  };

  // The process's cache.
  static LinkTableCache& process();

  // The link table of a quad from a link package (69, 48 or 43), one use
  // taken: the kept one, else loaded now (and kept when there is room).
  // Null when it does not load or memory is short.
  const Table* acquire(GMapDataManager* manager, uint32_t qnr, uint32_t package);
  // Takes one more use of a table already held.
  static void hold(const Table* table);
  // Gives back one use; the last frees the table.
  static void release(const Table* table);

  // Drops the cache's use of every kept table.
  void clear();
  // The same when the kept tables are that manager's.
  void forget(const GMapDataManager* manager);

  uint32_t size() const;
  // Tables decoded (kept or not) and tables handed out from the cache.
  uint64_t loads() const { return m_loads.load(); }
  uint64_t hits() const { return m_hits.load(); }

 private:
  LinkTableCache();
  // Takes the kept tables out under the lock; their uses are given back
  // after it, since freeing a table releases packages through the manager.
  void drop_kept(const GMapDataManager* only);

  mutable Mutex m_mutex;
  SimpleHashTable m_tables;  // keyed by (qnr, package), not owning
  GMapDataManager* m_manager = nullptr;
  uint64_t m_generation = 0;  // raised by every drop: a load begun before one is not kept
  std::atomic<uint64_t> m_loads{0};
  std::atomic<uint64_t> m_hits{0};
};

}  // namespace zcore
