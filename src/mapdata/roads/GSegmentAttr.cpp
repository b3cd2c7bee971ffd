/*
 * Resets a segment record to its default attributes and gives back the two blocks it owns.
 */
#include "mapdata/roads/GSegmentAttr.h"

#include "common/memory/Mem.h"

namespace zcore {

void GSegmentAttr::clear() {
  assign(GSegmentAttrPart{});
  free_links();
}

// Leaves the attribute part alone; clear() and the destructor end here too, so a record can be
// filled again afterwards.
void GSegmentAttr::free_links() {
  mem_free(&links);
  mem_free(&paths);
  link_count = 0;
  path_count = 0;
}

}  // namespace zcore
