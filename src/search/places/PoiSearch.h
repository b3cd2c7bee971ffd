#pragma once
// The place search over map tiles: places of chosen categories around a
// centre, the centre tile and the three tiles of its quadrant first (kept
// in distance order), then ring by ring outward (appended), each given its
// street address at the end.
#include <cstdint>

#include "common/core/Status.h"
#include "common/geometry/PackedGeoCoordinate.h"
#include "mapdata/names/GPoiReader.h"
#include "search/records/SearchResult.h"

namespace zcore {

class GGeoArea;
class GMapDataManager;

// The place packages, from the narrowest.
inline constexpr uint32_t kNearbyPlacePackage = 10;  // categories 43 to 45
inline constexpr uint32_t kCommonPlacePackage = 30;  // categories 35 to 45
inline constexpr uint32_t kAllPlacePackage = 68;

// The state of one search, handed to every tile scan.
struct PoiSearchContext {
  const GGeoArea* area = nullptr;
  const PackedGeoCoordinate* centre = nullptr;
  const uint32_t* categories = nullptr;  // GPoiReader::kMaskWords words
  uint32_t maximum = 0;
  uint32_t time_limit_s = 0;
  int64_t start_s = 0;  // the clock's UTC time in whole seconds at the start
  const char16_t* name_filter = nullptr;
  SearchResultList* results = nullptr;
  // The centre tile, its horizontal, vertical and diagonal neighbours
  // towards the centre's quadrant.
  uint32_t first_tiles[4] = {};
  // 0 while the first tiles are scanned (results kept in distance order),
  // then the number of rings completed plus one (results appended).
  uint16_t ring = 0;
  uint8_t package = kAllPlacePackage;
  uint8_t shift = 0;  // the package's coordinate shift
};

// The package that holds every category of the set: 10 when the set lies
// in 43 to 45 (an empty set does), else 30 when it lies in 35 to 45, else
// 68; 68 without a set.
uint32_t poi_search_package(const uint32_t* categories);

// The four first tiles of a centre at a level: its tile, then the
// neighbours towards the half of the tile it lies in (right half: the right
// neighbour, upper half: the upper one), the columns and rows wrapping at
// the grid's edges.
void poi_first_tiles(const PackedGeoCoordinate& centre, uint32_t level, uint32_t out[4]);

// Places of the categories (null: every category) in the area around the
// centre of its bounding rectangle, appended to results: at most maximum,
// with names matching the filter (null or empty: any), the outward walk
// ended after time_limit_s seconds of the clock or when the thread is
// asked to stop; then every result's address (address_at). 0, also when
// the maximum or the time limit ended the search.
Status search_pois(GMapDataManager* manager, const GGeoArea& area, const uint32_t* categories, uint32_t maximum,
                   const char16_t* name_filter, SearchResultList& results, uint32_t time_limit_s);

// The places of one tile into the context's results: 0; 0x48000008 when
// the maximum was reached in the outward walk or the list cannot grow. A
// tile without the package (or with one that does not read) gives nothing.
Status scan_poi_tile(uint32_t qnr, PoiSearchContext& context, GMapDataManager* manager);

// The callback of the ring walk: with a manager scans a tile (none in the
// centre ring, the first tiles skipped in ring 1); without one notes the
// ring completed. 0x48000008 once the time limit passed or the thread is
// asked to stop.
Status poi_ring_step(GMapDataManager* manager, uint32_t qnr_or_ring, void* context);

}  // namespace zcore
