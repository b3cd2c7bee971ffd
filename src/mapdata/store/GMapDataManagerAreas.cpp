// The map-data manager's area walks: the tiles of an area level by level
// (GQNodeAreaIterator), and square rings of tiles around an area's centre.
#include "common/geometry/Qnr.h"
#include "common/geometry/QnrTile.h"
#include "mapdata/areas/GGeoArea.h"
#include "mapdata/store/GMapDataManager.h"
#include "mapdata/areas/GQNodeAreaIterator.h"

namespace zcore {
namespace {

// An extent in tiles of a level (0 at level 0, whose one tile is 2^32).
uint32_t tiles_of(uint32_t extent, uint32_t level) {
  return static_cast<uint32_t>(uint64_t{extent} >> (32 - level));
}

// Whether a ring tile's offset from the centre names a column (or row) not
// met before: offsets are kept within a window of the grid's 2^level
// tiles, so rings wider than the grid visit no tile twice.
bool offset_in_grid(int32_t offset, uint32_t level) {
  const int32_t grid = 1 << level;
  return offset >= -((grid - 1) / 2) && offset <= grid / 2;
}

}  // namespace

Status GMapDataManager::next_qnode_in_area(GQNodeAreaIterator& it, uint32_t* qnr, bool presence_test) {
  const Status s = it.next_tile(qnr);
  if (s != kOk || !presence_test) return s;
  return find_qnode(*qnr);
}

Status GMapDataManager::next_available_qnode_in_area(GQNodeAreaIterator& it, uint32_t* qnr) {
  for (;;) {
    const Status s = next_qnode_in_area(it, qnr, true);
    if (s == kOk || s == kEndOfIteration) return s;
  }
}

Status GMapDataManager::for_each_qnode_in_area(const GGeoArea& area, uint32_t first_level, uint32_t last_level,
                                               QNodeCallback callback, void* context) {
  GQNodeAreaIterator it;
  it.begin(area, first_level, last_level);
  uint32_t qnr = 0;
  while (next_available_qnode_in_area(it, &qnr) == kOk) callback(this, qnr, context);
  it.end();
  return kEndOfIteration;
}

Status GMapDataManager::for_each_local_qnode_around(const GGeoArea& area, uint32_t level, QNodeCallback callback,
                                                    void* context) {
  if (level > GQNodeAreaIterator::kMaxLevel) return kOk;
  PackedGeoCoordinate origin, size;
  area.get_bounds(origin, size);
  QnrTile centre;
  centre.set_coordinate({origin.x + size.x / 2, origin.y + size.y / 2}, level);
  const uint32_t wide = tiles_of(size.x, level);
  const uint32_t high = tiles_of(size.y, level);
  const uint32_t rings = (wide > high ? wide : high) / 2 + 1;

  // Visits one tile at an offset from the centre; a non-zero status ends
  // the walk.
  auto visit = [&](int32_t dx, int32_t dy, Status* result) {
    if (!offset_in_grid(dx, level) || !offset_in_grid(dy, level)) return false;
    QnrTile tile;
    tile.set_qnr(qnr_make(centre.x + static_cast<uint32_t>(dx), centre.y + static_cast<uint32_t>(dy), level));
    if (!area.intersects_qnode(tile)) return false;
    const uint32_t qnr = tile.qnr();
    if (!is_qnode_local(qnr)) return false;
    const Status s = callback(this, qnr, context);
    if (s == kOk) return false;
    *result = s == kEndOfIteration ? kOk : s;
    return true;
  };

  for (uint32_t ring = 0;; ++ring) {
    Status result = kOk;
    const int32_t r = static_cast<int32_t>(ring);
    if (ring == 0) {
      if (visit(0, 0, &result)) return result;
    } else {
      for (uint32_t k = 0; k < 8 * ring; ++k) {
        const int32_t step = static_cast<int32_t>(k >> 2);
        bool stop = false;
        switch (k & 3) {
          case 0: stop = visit(step - r, -r, &result); break;
          case 1: stop = visit(r, step - r, &result); break;
          case 2: stop = visit(r - step, r, &result); break;
          default: stop = visit(-r, r - step, &result); break;
        }
        if (stop) return result;
      }
    }
    if (ring >= rings) return kOk;
    if (callback(nullptr, ring, context) != kOk) return kOk;
  }
}

}  // namespace zcore
