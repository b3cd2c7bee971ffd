// A corridor file of arbitrary bytes: the header, the cell table, the
// cells and the quad records of every quad of the grid's first cells.
#include <cstddef>
#include <cstdint>
#include <cstdlib>

#include "routing/corridor/QuadRouting.h"

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size) {
  if (size > 1 << 16) return 0;
  zcore::QuadRouteTable table;
  if (!table.parse(data, size)) return 0;
  zcore::QuadRouting q(nullptr, &table);
  uint32_t visited = 0;
  for (uint32_t cy = table.y0; cy <= table.y1 && visited < 4096; ++cy)
    for (uint32_t cx = table.x0; cx <= table.x1 && visited < 4096; ++cx)
      for (uint32_t i = 0; i < table.quads_per_cell() && visited < 4096; ++i, ++visited) {
        const uint32_t side = 1u << table.shift;
        uint32_t n = 0;
        const uint8_t* r = q.get_quad_record((cx << table.shift) + i % side, (cy << table.shift) + i / side, &n);
        if (r && zcore::QuadRouting::record_length(r, n) != n) std::abort();
      }
  return 0;
}
