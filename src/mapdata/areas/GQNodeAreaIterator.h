#pragma once
// A walk over the quad-tree tiles that meet an area, level by level from a
// first to a last level. Within a level it visits a block of tiles around
// the tile of the area's centre, from the highest row and column offsets
// down; the map-data manager's next_qnode_in_area drives it.
#include <cstdint>

#include "common/geometry/PackedGeoCoordinate.h"
#include "common/geometry/QnrTile.h"
#include "common/core/Status.h"

namespace zcore {

class GGeoArea;

class GQNodeAreaIterator {
 public:
  static constexpr uint32_t kMaxLevel = 15;

  GQNodeAreaIterator() = default;

  // Starts a walk of the area from first_level to last_level (levels above
  // 15 are not walked). The area must outlive the walk. 0.
  Status begin(const GGeoArea& area, uint32_t first_level, uint32_t last_level);
  // The next tile of the walk that meets the area and lies inside the
  // latitude range (its lower edge below 2^31): 0 and its qnr, or
  // 0x48000008 after the last level.
  Status next_tile(uint32_t* qnr);
  // Does nothing: 0.
  Status end() { return kOk; }

  const GGeoArea* area() const { return m_area; }
  uint32_t level() const { return m_level; }
  uint32_t columns() const { return m_columns; }
  uint32_t rows() const { return m_rows; }

 private:
  void set_up_level();
  void step();

  const GGeoArea* m_area = nullptr;
  PackedGeoCoordinate m_size;
  PackedGeoCoordinate m_center;
  QnrTile m_tile;  // the tile of the centre at the current level
  uint32_t m_last_level = 0;
  uint32_t m_first_level = 0;
  uint32_t m_level = 1;  // above m_last_level: nothing to walk
  uint32_t m_columns = 0;
  uint32_t m_rows = 0;
  int16_t m_column_offset = 0;
  int16_t m_row_offset = 0;
  // The lowest offsets visited: -(count >> 1), raised where a block wider
  // than the level's grid would visit a tile twice.
  int16_t m_lowest_column_offset = 0;
  int16_t m_lowest_row_offset = 0;
};

}  // namespace zcore
