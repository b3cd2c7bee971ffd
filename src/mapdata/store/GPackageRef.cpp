/*
 * Counts the holders of a package entry. Copies and drops go through add_use and drop_use, which
 * change the count under the owner's lookup mutex, while moves hand the two pointers over and
 * leave the count alone.
 */
#include "mapdata/store/GPackageRef.h"

#include "common/records/GPackageEntry.h"
#include "common/threads/MutexLock.h"
#include "mapdata/store/GMapDataManager.h"

namespace zcore {
namespace {

void add_use(GMapDataManager* owner, GPackageEntry* entry) {
  if (!entry) return;
  MutexLock lock(owner ? &owner->lookup_mutex() : nullptr);
  // The 65,535th holder pins the entry instead of wrapping the count.
  if (entry->use_count != GPackageEntry::kPinned) ++entry->use_count;
}

// A pinned count is not lowered, because holders past that point were never counted; a count of 0
// stays 0.
void drop_use(GMapDataManager* owner, GPackageEntry* entry) {
  if (!entry) return;
  MutexLock lock(owner ? &owner->lookup_mutex() : nullptr);
  if (entry->use_count > 0 && entry->use_count != GPackageEntry::kPinned) --entry->use_count;
}

}  // namespace

// The members start out null, so assign finds nothing to drop.
GPackageRef::GPackageRef(const GPackageRef& other) { assign(other.m_owner, other.m_entry); }

GPackageRef& GPackageRef::operator=(const GPackageRef& other) {
  if (this != &other) assign(other.m_owner, other.m_entry);
  return *this;
}

GPackageRef::GPackageRef(GPackageRef&& other) noexcept : m_owner(other.m_owner), m_entry(other.m_entry) {
  other.m_owner = nullptr;
  other.m_entry = nullptr;
}

GPackageRef& GPackageRef::operator=(GPackageRef&& other) noexcept {
  if (this != &other) {
    // The old use has to go before the members are overwritten, or its count would never come
    // down.
    release();
    m_owner = other.m_owner;
    m_entry = other.m_entry;
    other.m_owner = nullptr;
    other.m_entry = nullptr;
  }
  return *this;
}

void GPackageRef::assign(GMapDataManager* owner, GPackageEntry* entry) {
  // Adding first keeps the entry alive when the same one is assigned again.
  add_use(owner, entry);
  drop_use(m_owner, m_entry);
  // A null entry clears the owner too, so no owner is kept without an entry.
  m_owner = entry ? owner : nullptr;
  m_entry = entry;
}

void GPackageRef::release() {
  drop_use(m_owner, m_entry);
  m_owner = nullptr;
  m_entry = nullptr;
}

const uint8_t* GPackageRef::data() const { return m_entry ? m_entry->data : nullptr; }

uint32_t GPackageRef::size() const { return m_entry ? m_entry->size : 0; }

}  // namespace zcore
