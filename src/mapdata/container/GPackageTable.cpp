/*
 * Keeps the entries in a fixed array, checks ids before indexing, and hands out copies that later
 * changes do not reach.
 */
#include "mapdata/container/GPackageTable.h"

namespace zcore {

void GPackageTable::reset() {
  for (GPackageInfo& e : m_entries) e = GPackageInfo{};
}

void GPackageTable::set(uint32_t id, uint8_t level, uint8_t shift, uint8_t companion) {
  if (id >= kPackageCount) return;
  m_entries[id] = {level, shift, companion, 0xFF};
}

GPackageInfo GPackageTable::entry(uint32_t id) const {
  return id < kPackageCount ? m_entries[id] : GPackageInfo{};
}

}  // namespace zcore
