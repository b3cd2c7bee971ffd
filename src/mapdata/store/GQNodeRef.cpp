/*
 * Balances hold_records and release_records on the manager: a move hands the hold over, and
 * release nulls the owner so that a second call does nothing.
 */
#include "mapdata/store/GQNodeRef.h"

#include "mapdata/store/GMapDataManager.h"

namespace zcore {

GQNodeRef::GQNodeRef(GQNodeRef&& other) noexcept : m_owner(other.m_owner), m_record(other.m_record) {
  other.m_owner = nullptr;
  other.m_record = nullptr;
}

GQNodeRef& GQNodeRef::operator=(GQNodeRef&& other) noexcept {
  if (this != &other) {
    release();
    m_owner = other.m_owner;
    m_record = other.m_record;
    other.m_owner = nullptr;
    other.m_record = nullptr;
  }
  return *this;
}

void GQNodeRef::hold(GMapDataManager* owner, GQNodeRecord* record) {
  // Taken before the old hold is dropped, so moving between records of one manager leaves no gap.
  if (owner && record) owner->hold_records();
  release();
  m_owner = record ? owner : nullptr;
  m_record = record;
}

void GQNodeRef::release() {
  if (m_owner) m_owner->release_records();
  m_owner = nullptr;
  m_record = nullptr;
}

}  // namespace zcore
