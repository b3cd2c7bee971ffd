#pragma once
// Test support of the tile street search: one search over the whole box of
// dataset 0, with the arguments every caller of the system passes.
#include <cstdint>

#include "mapdata/store/GMapDataManager.h"
#include "search/tiles/TileAddrSearch.h"

namespace zgeo_test {

inline zcore::Status search_whole_dataset(zcore::GMapDataManager& manager, zcore::TileAddrSearch& search,
                                          const char16_t* street, int32_t number, uint32_t maximum) {
  return search.search_box(manager, manager.dataset_bounds(0), street, number, maximum);
}

}  // namespace zgeo_test
