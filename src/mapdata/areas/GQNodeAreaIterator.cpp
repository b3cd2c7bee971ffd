#include "mapdata/areas/GQNodeAreaIterator.h"

#include "common/geometry/Qnr.h"
#include "mapdata/areas/GGeoArea.h"

namespace zcore {
namespace {

// Tiles of a level's grid needed along one axis for an extent: q = extent
// / h (h half a tile), k = q >> 1; k + 1 when q > 1 and a tile is at least
// extent / k wide, else k + 2.
uint32_t tile_count(uint32_t extent, uint32_t half) {
  const uint16_t q = static_cast<uint16_t>(extent / half);
  const uint32_t k = q >> 1;
  if (q > 1 && uint64_t{half} * 2 >= extent / k) return k + 1;
  return k + 2;
}

// The lowest offset of a block of `count` tiles centred on offset 0 that
// visits each of the grid's 2^level tiles at most once.
int16_t lowest_offset(uint32_t count, uint32_t level) {
  const int32_t high = static_cast<int32_t>(count >> 1);
  const int32_t low = -high;
  const int32_t grid = 1 << level;
  const int32_t distinct_low = high - grid + 1;
  return static_cast<int16_t>(low > distinct_low ? low : distinct_low);
}

}  // namespace

Status GQNodeAreaIterator::begin(const GGeoArea& area, uint32_t first_level, uint32_t last_level) {
  m_area = &area;
  PackedGeoCoordinate origin;
  area.get_bounds(origin, m_size);
  m_center = {origin.x + m_size.x / 2, origin.y + m_size.y / 2};
  m_first_level = first_level;
  m_last_level = last_level > kMaxLevel ? kMaxLevel : last_level;
  m_level = first_level;
  if (m_level <= m_last_level) set_up_level();
  return kOk;
}

void GQNodeAreaIterator::set_up_level() {
  m_tile.set_coordinate(m_center, m_level);
  m_columns = tile_count(m_size.x, m_tile.half_width);
  m_rows = tile_count(m_size.y, m_tile.half_height);
  m_column_offset = static_cast<int16_t>(m_columns >> 1);
  m_row_offset = static_cast<int16_t>(m_rows >> 1);
  m_lowest_column_offset = lowest_offset(m_columns, m_level);
  m_lowest_row_offset = lowest_offset(m_rows, m_level);
}

void GQNodeAreaIterator::step() {
  if (--m_column_offset >= m_lowest_column_offset) return;
  m_column_offset = static_cast<int16_t>(m_columns >> 1);
  if (--m_row_offset >= m_lowest_row_offset) return;
  if (++m_level <= m_last_level) set_up_level();
}

Status GQNodeAreaIterator::next_tile(uint32_t* qnr) {
  while (m_area && m_level <= m_last_level) {
    const uint32_t x = m_tile.x + static_cast<uint32_t>(static_cast<int32_t>(m_column_offset));
    const uint32_t y = m_tile.y + static_cast<uint32_t>(static_cast<int32_t>(m_row_offset));
    QnrTile tile;
    tile.set_qnr(qnr_make(x, y, m_level));
    step();
    if (tile.bottom < 0x80000000u && m_area->intersects_qnode(tile)) {
      *qnr = tile.qnr();
      return kOk;
    }
  }
  return kEndOfIteration;
}

}  // namespace zcore
