/*
 * Ties a tile file's registration to its lifetime: construction adds it to the table, destruction
 * closes and then removes it.
 */
#include "mapdata/cache/GDiskQNodeFile.h"

#include "mapdata/cache/GOpenFileTable.h"

namespace zcore {

GDiskQNodeFile::GDiskQNodeFile(uint32_t id, GOpenFileTable* table) : Entry(id, 0), m_table(table) {
  if (m_table) m_table->add(this);
}

GDiskQNodeFile::~GDiskQNodeFile() {
  close();
  if (m_table) m_table->remove(this);
}

}  // namespace zcore
