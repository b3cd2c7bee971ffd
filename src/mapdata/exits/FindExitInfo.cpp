/*
 * Asks up to five package nodes in turn for the exit record that matches a route element. Each
 * decoder is acquired, searched and released before the next node is asked. A match is copied
 * while the decoder's reference is still held.
 */
#include "mapdata/exits/FindExitInfo.h"

#include "common/geometry/Qnr.h"
#include "mapdata/exits/ExitDecoder.h"
#include "mapdata/store/GMapDataManager.h"

namespace zcore {

namespace {
constexpr uint32_t kExitPackage = 71;
}  // namespace

GExitInfo* find_exit_info(GMapDataManager* manager, const ElementId* route, uint32_t count, uint32_t index,
                          uint32_t to_index) {
  if (!manager || !route || index >= count || route[index].is_none()) return nullptr;
  const uint32_t level = manager->package_level(kExitPackage, false);
  if (level > 15) return nullptr;
  uint32_t x = 0;
  uint32_t y = 0;
  qnr_split(qnr_to_level(route[index].qnr, level), x, y);
  const uint32_t nodes[5] = {qnr_make(x, y, level), qnr_make(x - 1, y, level), qnr_make(x + 1, y, level),
                             qnr_make(x, y - 1, level), qnr_make(x, y + 1, level)};
  for (uint32_t qnr : nodes) {
    GCachedDecoder* d = manager->acquire_decoder(qnr, kExitPackage);
    if (!d) continue;
    const auto* exits = dynamic_cast<const ExitDecoder*>(d);
    const GExitInfo* found = exits ? exits->find(route, count, index, to_index) : nullptr;
    GExitInfo* copy = found ? found->copy() : nullptr;
    d->remove_reference();
    // Tests found, not copy: when a match exists but its copy runs out of memory, the answer is
    // null and no further node is asked.
    if (found) return copy;
  }
  return nullptr;
}

}  // namespace zcore
