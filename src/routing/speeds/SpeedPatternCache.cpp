/*
 * Answers speed queries for road segments from a list of loaded tiles, reading a tile when none
 * held covers the segment's quad. get_speed finds the tile, the segment, the weekday's table and
 * the hour's run in turn; a miss at any step returns 1 and leaves speed unwritten. A get_tile call
 * that misses may delete the oldest tiles, so a pointer from an earlier call may not outlive it.
 */
#include "routing/speeds/SpeedPatternCache.h"

#include <new>

#include "common/geometry/Qnr.h"
#include "mapdata/store/GMapDataManager.h"

namespace zcore {

SpeedPatternCache::~SpeedPatternCache() {
  while (!m_tiles.empty()) drop_oldest();
}

void SpeedPatternCache::drop_oldest() {
  delete m_tiles.front();
  m_tiles.pop_front();
  --m_count;
}

uint32_t SpeedPatternCache::tile_qnr(uint32_t i) const {
  for (SpeedPatternTile* tile : m_tiles) {
    if (i-- == 0) return tile->qnr();
  }
  return 0;
}

SpeedPatternTile* SpeedPatternCache::get_tile(uint32_t qnr) {
  if (!m_manager) return nullptr;
  const uint8_t level = m_manager->package_level(kSpeedPatternPackage, false);
  // With the package at level 12, a level-14 quad maps to its level-12 ancestor; a level-11 quad
  // spans several tiles and is refused.
  if (level > 15 || qnr_level(qnr) < level) return nullptr;
  const uint32_t tile_qnr = qnr_to_level(qnr, level);
  for (SpeedPatternTile* tile : m_tiles) {
    if (tile->is_loaded() && tile->qnr() == tile_qnr) return tile;
  }
  while (m_count > m_capacity) drop_oldest();
  auto* tile = new (std::nothrow) SpeedPatternTile(m_manager);
  if (!tile) return nullptr;
  if (tile->load(tile_qnr) != kOk || m_tiles.push_back(tile) != kOk) {
    delete tile;
    return nullptr;
  }
  ++m_count;
  return tile;
}

Status SpeedPatternCache::get_speed(const ElementId& segment, uint8_t weekday, uint8_t hour, uint8_t& speed) {
  SpeedPatternTile* tile = get_tile(segment.qnr);
  if (!tile) return 1;
  const int32_t i = tile->find(segment);
  if (i < 0) return 1;
  const int32_t t = day_table_of(weekday);
  if (t < 0) return 1;
  return speed_at_hour(tile->table(static_cast<uint32_t>(t), static_cast<uint32_t>(i)), hour, speed);
}

}  // namespace zcore
