/*
 * Indexes live tile files by node id and counts them as they come and go.
 */
#include "mapdata/cache/GOpenFileTable.h"

#include "mapdata/store/EntryUnlink.h"
#include "mapdata/cache/GDiskQNodeFile.h"

namespace zcore {

GOpenFileTable::GOpenFileTable(GMemoryCounter* counter) : m_files(kBuckets), m_counter(counter) {
  // Files die with their last reference, so the table must not delete them as well.
  m_files.set_owns_entries(false);
}

GOpenFileTable::~GOpenFileTable() {
  // A file may outlive the table; clearing its pointer keeps its destructor from calling into a
  // destroyed one.
  SimpleHashTable::Iterator it;
  while (SimpleHashTable::Entry* e = m_files.next(it)) static_cast<GDiskQNodeFile*>(e)->m_table = nullptr;
}

GDiskQNodeFile* GOpenFileTable::find(uint32_t id) const {
  return static_cast<GDiskQNodeFile*>(m_files.find({id, 0}));
}

void GOpenFileTable::add(GDiskQNodeFile* file) {
  m_files.insert(file);
  ++m_count;
}

void GOpenFileTable::remove(GDiskQNodeFile* file) {
  if (unlink_entry(m_files, file)) --m_count;
}

}  // namespace zcore
