#pragma once
// The speed-pattern tiles a router has read, most recently created last:
// at most capacity + 1 are kept, the oldest going first.
#include <cstdint>

#include "common/containers/GList.h"
#include "common/core/Status.h"
#include "mapdata/roads/ElementId.h"
#include "routing/speeds/SpeedPatternTile.h"

namespace zcore {

class GMapDataManager;

class SpeedPatternCache {
 public:
  SpeedPatternCache(GMapDataManager* manager, uint8_t capacity) : m_manager(manager), m_capacity(capacity) {}
  ~SpeedPatternCache();
  SpeedPatternCache(const SpeedPatternCache&) = delete;
  SpeedPatternCache& operator=(const SpeedPatternCache&) = delete;

  // The speed of a segment (bits 21 to 23 clear) on a weekday (0 Monday)
  // at an hour: 0 with the speed in km/h, 1 without (no tile, no such
  // segment, a weekday above 6, an hour beyond the last run).
  Status get_speed(const ElementId& segment, uint8_t weekday, uint8_t hour, uint8_t& speed);
  // The tile at package 86's level holding the QNode, read when missing;
  // null when it cannot be.
  SpeedPatternTile* get_tile(uint32_t qnr);

  uint32_t count() const { return m_count; }
  // The qnr of the i-th tile, oldest first (0 past the end).
  uint32_t tile_qnr(uint32_t i) const;

 private:
  void drop_oldest();

  GMapDataManager* m_manager;
  uint8_t m_capacity;
  GList<SpeedPatternTile*> m_tiles;
  uint8_t m_count = 0;
};

}  // namespace zcore
