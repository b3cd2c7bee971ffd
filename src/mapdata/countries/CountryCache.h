#pragma once
// The country quadtree that a map-data manager last loaded, kept by that
// manager: answers which country a position lies in, loading package 82
// of the position's node when the position leaves the cached node. Each
// manager has its own, so two map models with different data never see
// each other's countries.
#include <cstdint>

#include "common/geometry/PackedGeoCoordinate.h"
#include "mapdata/countries/CountryQuadtree.h"

namespace zcore {

class GMapDataManager;

class CountryCache {
 public:
  explicit CountryCache(GMapDataManager* owner) : m_owner(owner) {}
  CountryCache(const CountryCache&) = delete;
  CountryCache& operator=(const CountryCache&) = delete;

  // The country index (0 to 244, or kUnknownCountry) at a position, under
  // the owner's lookup mutex. The node is the tile of package 82's level
  // (in the package table in use) that holds the position; without package
  // 82, or with a level no qnr can have, the answer is unknown at once. The
  // cached tree answers while the position stays in its node and that node
  // loaded; otherwise the node's tree is loaded (a failed load answers
  // unknown and is tried again by the next call).
  uint32_t country_at(const PackedGeoCoordinate& position);

  // Forgets the cached tree (the owner's data went away).
  void reset();

  // Loads of package 82 so far, failed ones included.
  uint32_t load_count() const { return m_loads; }

 private:
  GMapDataManager* m_owner;
  CountryQuadtree m_tree;
  uint32_t m_qnr = 0;  // the node of the cached tree, 0 for none
  bool m_loaded = false;
  uint32_t m_loads = 0;
};

}  // namespace zcore
