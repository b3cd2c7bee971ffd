#pragma once
// The map-data manager's table of open tile files: GDiskQNodeFile objects
// by node id, and their count. Files register themselves when constructed
// and leave when destroyed; the table owns none of them (records hold them
// by reference count).
#include <cstdint>

#include "common/containers/SimpleHashTable.h"
#include "mapdata/store/GMemoryCounter.h"

namespace zcore {

class GDiskQNodeFile;

class GOpenFileTable {
 public:
  static constexpr uint32_t kBuckets = 1024;

  // counter: the memory counter that records read from these files are
  // charged to (may be null).
  explicit GOpenFileTable(GMemoryCounter* counter = nullptr);
  // Files still registered are detached: they no longer unregister.
  ~GOpenFileTable();
  GOpenFileTable(const GOpenFileTable&) = delete;
  GOpenFileTable& operator=(const GOpenFileTable&) = delete;

  // The open file of a node id, null when none.
  GDiskQNodeFile* find(uint32_t id) const;
  uint32_t count() const { return m_count; }
  GMemoryCounter* memory_counter() const { return m_counter; }
  void set_memory_counter(GMemoryCounter* counter) { m_counter = counter; }

 private:
  friend class GDiskQNodeFile;
  void add(GDiskQNodeFile* file);
  void remove(GDiskQNodeFile* file);

  SimpleHashTable m_files;
  uint32_t m_count = 0;
  GMemoryCounter* m_counter;
};

}  // namespace zcore
