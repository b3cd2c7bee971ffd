#include "mapdata/countries/CountryCache.h"

#include "common/threads/MutexLock.h"
#include "common/geometry/Qnr.h"
#include "mapdata/store/GMapDataManager.h"

namespace zcore {

namespace {

// Levels of 32-bit qnrs; a package table byte above them names no tile.
constexpr uint32_t kMaxQnrLevel = 15;

}  // namespace

uint32_t CountryCache::country_at(const PackedGeoCoordinate& position) {
  MutexLock lock(&m_owner->lookup_mutex());
  const uint32_t level = m_owner->package_level(CountryQuadtree::kPackageId, false);
  if (level > kMaxQnrLevel) return kUnknownCountry;  // 255: no package 82 in the data
  const uint32_t qnr = qnr_from_point(position, level);
  if (qnr != m_qnr || !m_loaded) {
    m_qnr = qnr;
    ++m_loads;
    m_loaded = m_tree.load(*m_owner, qnr);
  }
  return m_tree.lookup(position);
}

void CountryCache::reset() {
  MutexLock lock(&m_owner->lookup_mutex());
  m_tree.clear();
  m_qnr = 0;
  m_loaded = false;
}

}  // namespace zcore
