#pragma once
// The exit signpost of a route: the exit record of package 71 that matches
// the route's elements at an exit.
#include <cstdint>

#include "mapdata/roads/ElementId.h"
#include "mapdata/exits/GExitInfo.h"

namespace zcore {

class GMapDataManager;

// A new, owned copy (the caller deletes it) of the first exit record that
// matches route[0 .. count - 1] between the elements at index and to_index,
// or null. The exit package lies at the level of package 71's table entry:
// the node there that contains element `index` is asked first, then its
// neighbours at column - 1, column + 1, row - 1 and row + 1.
GExitInfo* find_exit_info(GMapDataManager* manager, const ElementId* route, uint32_t count, uint32_t index,
                          uint32_t to_index);

}  // namespace zcore
