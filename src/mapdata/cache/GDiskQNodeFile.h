#pragma once
// A tile file of the disk cache: an engine file on disk (with its block
// cache) that is registered under its node id in the manager's table of
// open tile files for as long as it lives.
#include <cstdint>

#include "mapdata/container/GFileRef.h"
#include "common/containers/SimpleHashTable.h"

namespace zcore {

class GOpenFileTable;

class GDiskQNodeFile : public GFileRef, public SimpleHashTable::Entry {
 public:
  // Registers the file under (id, 0); table may be null. Not yet open.
  GDiskQNodeFile(uint32_t id, GOpenFileTable* table);
  // Closes the file and unregisters it.
  ~GDiskQNodeFile() override;

  uint32_t id() const { return key_lo; }
  GOpenFileTable* table() const { return m_table; }

 private:
  friend class GOpenFileTable;
  GOpenFileTable* m_table;
};

}  // namespace zcore
