/*
 * Builds a hash table from (location, country, table) to the QNodes whose tables describe that
 * location. load_area walks an area and passes an AreaWalk to visit, which fetches a QNode's
 * package and has read_package decode it. Decoded entries are first staged, and take merges them
 * into m_entries once the whole package has been read, so corrupt data does not leave half a
 * package behind. m_loaded holds the QNodes already read, so overlapping areas do not read them
 * twice.
 */
#include "traffic/location/GTmcLocationIndex.h"

#include <new>

#include "common/geometry/Qnr.h"
#include "mapdata/areas/GGeoArea.h"
#include "mapdata/store/GMapDataManager.h"
#include "mapdata/store/GPackageRef.h"
#include "traffic/location/TMCBitCodes.h"
#include "traffic/location/tmcIdToQnrMap.h"

namespace zcore {
namespace {

constexpr uint32_t kMaxLevel = 15;
// A pair is two gamma numbers of at least one bit each, so 10 tables need at least 20 bits.
constexpr uint64_t kMinPairBits = 2;
constexpr uint32_t kMaxRiceParameter = 32;
constexpr Status kAreaEnd = 0x48000008;
constexpr Status kNotYet = 0x48000002;

// Carried through the walk's context pointer. Since visit returns kOk on every path, failed is the
// way it reports trouble to load_area.
struct AreaWalk {
  GTmcLocationIndex* index;
  uint32_t table_level;
  bool failed = false;
};

bool holds(const GVector<uint32_t>& v, uint32_t value) {
  for (uint32_t x : v)
    if (x == value) return true;
  return false;
}

}  // namespace

GTmcLocationIndex::GTmcLocationIndex(GMapDataManager* manager) : m_manager(manager), m_entries(kBuckets) {}

bool GTmcLocationIndex::load_area(const GGeoArea& area) {
  if (!m_manager) return false;
  const uint32_t level = m_manager->package_level(kPackage, false);
  const uint32_t table_level = m_manager->package_level(kTablePackage, false);
  // Without both packages in the table there is nothing to index.
  if (level > kMaxLevel || table_level > kMaxLevel) return true;
  AreaWalk walk{this, table_level};
  const Status s = m_manager->for_each_qnode_in_area(area, level, level, visit, &walk);
  // kNotYet is accepted as well: a QNode whose package could not be fetched is not in m_loaded, so
  // a later call for the same area asks for it again.
  if (s != kAreaEnd && s != kNotYet && s != kOk) return false;
  return !walk.failed;
}

Status GTmcLocationIndex::visit(GMapDataManager* manager, uint32_t qnr, void* context) {
  auto& walk = *static_cast<AreaWalk*>(context);
  GTmcLocationIndex& index = *walk.index;
  // After one failure the remaining visits do nothing.
  if (walk.failed || !manager || holds(index.m_loaded, qnr)) return kOk;
  GPackageRef ref;
  if (manager->get_package(qnr, kPackage, ref) != kOk || ref.empty() || ref.size() == 0) return kOk;
  switch (index.read_package(ref.data(), ref.size(), walk.table_level)) {
    case kRead:
      if (index.m_loaded.push_back(qnr) != 0) walk.failed = true;
      break;
    case kEmpty:
      break;
    case kCorrupt:
      walk.failed = true;
      break;
  }
  return kOk;
}

GTmcLocationIndex::ReadResult GTmcLocationIndex::read_package(const uint8_t* data, uint32_t size,
                                                              uint32_t table_level) {
  GBitReader r(data, size);
  const uint32_t tables = r.read_gamma();
  if (r.overrun()) return kCorrupt;
  if (tables < 1) return kEmpty;
  if (tables * kMinPairBits > r.remaining_bits()) return kCorrupt;
  // The two member arrays are scratch space for this package: staged entries copy the values out
  // and the next package overwrites them. Pairs beyond kMaxTables are still read, which keeps the
  // bit position right.
  const uint32_t kept = read_tmc_table_pairs(r, tables, kMaxTables, m_countries, m_tables);
  if (r.overrun()) return kCorrupt;

  GVector<Staged> staged;
  GVector<uint32_t> locations;
  // A block must start before the last byte, so leftover bits there are not taken for one. With
  // size 10, position 71 gives 8 + 1 < 10 and reads on, while position 72 ends the loop.
  while (r.position() / 8 + 1 < size) {
    const uint32_t block_qnr = qnr_to_level(read_gamma_minus_one(r), table_level);
    const uint32_t count = read_gamma_minus_one(r);
    // Each entry takes at least one bit per Rice number, two numbers.
    if (r.overrun() || static_cast<uint64_t>(count) * 2 > r.remaining_bits()) return kCorrupt;
    const uint32_t k1 = read_gamma_minus_one(r);
    // A Rice number takes its k low bits and at least one unary bit: 100 entries with k1 = 4 need
    // 500 bits or more. Checking this first bounds the reserve below by the package size.
    if (k1 > kMaxRiceParameter || static_cast<uint64_t>(count) * (k1 + 1) > r.remaining_bits()) return kCorrupt;
    locations.clear();
    if (locations.reserve(count) != 0) return kCorrupt;
    // A block stores all its locations first and then all its table indices, so the locations wait
    // here until the second loop pairs them by position.
    for (uint32_t i = 0; i < count; ++i) locations.push_back(r.read_rice(k1));
    const uint32_t k2 = read_gamma_minus_one(r);
    if (r.overrun() || k2 > kMaxRiceParameter || static_cast<uint64_t>(count) * (k2 + 1) > r.remaining_bits())
      return kCorrupt;
    for (uint32_t i = 0; i < count; ++i) {
      const uint32_t table_index = r.read_rice(k2) & 0xFFFF;
      // A table index beyond the kept pairs has no country and table.
      if (table_index >= kept) continue;
      if (staged.push_back({locations[i], m_countries[table_index], m_tables[table_index], block_qnr}) != 0)
        return kCorrupt;
    }
    if (r.overrun()) return kCorrupt;
  }
  return take(staged) ? kRead : kCorrupt;
}

// Merges the staged entries. A qnr that an entry already holds is skipped, so repeated records do
// not make a lookup return the same QNode twice for one key.
bool GTmcLocationIndex::take(const GVector<Staged>& staged) {
  for (const Staged& s : staged) {
    const SimpleHashTable::Key key = tmcIdToQnrMap::key_of(s.location, s.country, s.table);
    auto* entry = static_cast<tmcIdToQnrMap*>(m_entries.find(key));
    if (!entry) {
      entry = new (std::nothrow) tmcIdToQnrMap(key.lo, key.hi);
      if (!entry) return false;
      // The first qnr goes in before the entry is inserted, so the table does not get an entry
      // without QNodes; until then the entry must be deleted here on failure.
      if (entry->qnrs.push_back(s.qnr) != 0) {
        delete entry;
        return false;
      }
      m_entries.insert(entry);
      continue;
    }
    if (!holds(entry->qnrs, s.qnr) && entry->qnrs.push_back(s.qnr) != 0) return false;
  }
  return true;
}

// Adds to out without clearing it, which lets a caller collect the QNodes of several keys in one
// list.
void GTmcLocationIndex::append_qnrs(const TMCLocationKey& key, GVector<uint32_t>& out) const {
  const auto* entry =
      static_cast<const tmcIdToQnrMap*>(m_entries.find(tmcIdToQnrMap::key_of(key.location, key.country, key.table)));
  if (!entry) return;
  for (uint32_t q : entry->qnrs) out.push_back(q);
}

}  // namespace zcore
