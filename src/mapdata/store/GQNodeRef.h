#pragma once
// Holds a node record that the map-data manager handed out. While any such
// reference is held, the manager defers the record cache's trim, so the
// record stays valid for as long as the caller needs it; hold it briefly.
#include <cstdint>

namespace zcore {

class GMapDataManager;
class GQNodeRecord;

class GQNodeRef {
 public:
  GQNodeRef() = default;
  ~GQNodeRef() { release(); }
  GQNodeRef(const GQNodeRef&) = delete;
  GQNodeRef& operator=(const GQNodeRef&) = delete;
  GQNodeRef(GQNodeRef&& other) noexcept;
  GQNodeRef& operator=(GQNodeRef&& other) noexcept;

  // Holds a record of the manager (drops what was held first).
  void hold(GMapDataManager* owner, GQNodeRecord* record);
  void release();

  GQNodeRecord* record() const { return m_record; }
  GQNodeRecord* operator->() const { return m_record; }
  bool empty() const { return m_record == nullptr; }

 private:
  GMapDataManager* m_owner = nullptr;
  GQNodeRecord* m_record = nullptr;
};

}  // namespace zcore
