#pragma once
// The weekly speed patterns of one tile: package 86 of a QNode at that
// package's level, per segment three day tables (Monday to Thursday,
// Friday, the weekend) of breakpoints, runs and speeds.
#include <cstdint>

#include "common/containers/GVector.h"
#include "common/core/Status.h"
#include "mapdata/roads/ElementId.h"

namespace zcore {

class GMapDataManager;

inline constexpr uint32_t kSpeedPatternPackage = 86;

// One day of one segment. Interval 0 holds the hours up to and including
// the first breakpoint, interval i those after breakpoint i - 1 up to and
// including breakpoint i, the last one those after the last breakpoint;
// run j covers the next runs[j] intervals at speeds[j] km/h.
struct SpeedDayTable {
  GVector<uint8_t> breakpoints;
  GVector<uint8_t> runs;
  GVector<uint8_t> speeds;
};

// The day table of a weekday (0 Monday): 0 for 0 to 3, 1 for 4, 2 for 5
// and 6; -1 beyond.
int32_t day_table_of(uint32_t weekday);

// The speed of a day table at an hour: 0 and the speed, or 1 when the
// hour's interval lies beyond the last run.
Status speed_at_hour(const SpeedDayTable& table, uint32_t hour, uint8_t& speed);

class SpeedPatternTile {
 public:
  explicit SpeedPatternTile(GMapDataManager* manager) : m_manager(manager) {}
  ~SpeedPatternTile() { clear(); }
  SpeedPatternTile(const SpeedPatternTile&) = delete;
  SpeedPatternTile& operator=(const SpeedPatternTile&) = delete;

  // Reads package 86 of the QNode: 0 at once when that qnr is loaded; the
  // manager's status when the package is missing; kCorruptRecord when the
  // segment list does not fit; kOutOfMemory.
  Status load(uint32_t qnr);
  // Decodes package bytes (load's work, for tests and fuzzing).
  Status decode(const uint8_t* data, uint32_t size, uint32_t qnr);
  void clear();

  bool is_loaded() const { return m_loaded; }
  uint32_t qnr() const { return m_qnr; }
  uint32_t count() const { return m_ids.size(); }
  const ElementId& id(uint32_t i) const { return m_ids[i]; }
  // The segment's index by binary search (qnr, then index word), -1 absent.
  int32_t find(const ElementId& id) const;
  // Table t (0 to 2) of segment i; empty when the package ended before it.
  const SpeedDayTable& table(uint32_t t, uint32_t i) const { return m_tables[t][i]; }

 private:
  GMapDataManager* m_manager;
  GVector<ElementId> m_ids;
  bool m_loaded = false;
  uint32_t m_qnr = 0;
  GVector<SpeedDayTable> m_tables[3];
};

}  // namespace zcore
