#pragma once
// Test support of the tile street search: one search over the whole box of
// dataset 0, with the arguments every caller of the system passes.
#include <cstdint>

#include "mapdata/areas/GGeoArea_bbox.h"
#include "mapdata/store/GMapDataManager.h"
#include "search/tiles/TileAddrSearch.h"

namespace zgeo_test {

inline zcore::Status search_whole_dataset(zcore::GMapDataManager& manager, zcore::TileAddrSearch& search,
                                          const char16_t* street, int32_t number, uint32_t maximum) {
  const zcore::GGeoRect r = manager.dataset_bounds(0);
  const zcore::GGeoArea_bbox box(r.x, r.y, r.x + r.width, r.y + r.height);
  zcore::GVector<const zcore::GGeoArea*> areas;
  areas.push_back(&box);
  const zcore::GVector<uint32_t> scores;
  const zcore::GVector<zcore::ElementId> none;
  return search.search(manager, areas, scores, u"", false, street, number, none, none, maximum, false);
}

}  // namespace zgeo_test
