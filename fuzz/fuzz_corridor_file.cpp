// A corridor file of arbitrary bytes: the header, the cell table, the
// cells and the quad records of every quad of the grid's first cells, then
// a route over the table on a tiny written map (a highway along six quads).
#include <stdlib.h>
#include <unistd.h>

#include <cstddef>
#include <cstdint>
#include <cstdlib>
#include <filesystem>
#include <string>

#include "ScratchFile.h"
#include "common/files/GFile.h"
#include "common/geometry/Qnr.h"
#include "fixtures/ContainerWriter.h"
#include "fixtures/RoadNetworkWriter.h"
#include "mapdata/store/GMapDataManager.h"
#include "routing/corridor/QuadRouting.h"

namespace {

constexpr uint32_t kCol = 8000, kRow = 6000, kQuads = 6;

// Builds the map on the first call and hands out the same manager for every later input. The file
// and the manager are never deleted, so they stay valid for the whole run.
zcore::GMapDataManager* tiny_map() {
  static zcore::GMapDataManager* manager = [] {
    zgeo_fixtures::RoadNetworkWriter net;
    // Six quads in a row need five roads: columns 8000 to 8004 each own one, running from their
    // centre to the next, and the last ends in 8005.
    for (uint32_t i = 0; i + 1 < kQuads; ++i) {
      const auto centre = [](uint32_t col) {
        return zcore::PackedGeoCoordinate{(col << 18) + (1u << 17), (kRow << 18) + (1u << 17)};
      };
      net.add({.id = {zcore::make_index_word(53, 0), zcore::qnr_make(kCol + i, kRow, 14)},
               .points = {centre(kCol + i), centre(kCol + i + 1)}});
    }
    zgeo_fixtures::QNodeTree tree;
    net.write(tree);
    const zgeo_fixtures::Bytes bytes = zgeo_fixtures::ContainerWriter::dataset(net.header(), tree);
    if (!zgeo_fuzz::write_scratch_file(bytes.data(), bytes.size())) std::abort();
    // Static, so that the exit handler, a lambda without captures, can still name the directory.
    static char cache[] = "/tmp/zgeo-fuzz-cache-XXXXXX";
    if (!mkdtemp(cache)) std::abort();
    std::atexit([] {
      std::error_code ec;
      std::filesystem::remove_all(cache, ec);
    });
    auto* file = new zcore::GFile;
    const std::string path = zgeo_fuzz::scratch_path();
    if (file->open(std::u16string(path.begin(), path.end()).c_str(), zcore::GFile::kOpenReadOnly) != 0) std::abort();
    auto* m = new zcore::GMapDataManager;
    const std::string root(cache);
    if (m->init(file, std::u16string(root.begin(), root.end()).c_str(), 0) != 0) std::abort();
    m->set_online(false);
    return m;
  }();
  return manager;
}

}  // namespace

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size) {
  if (size > 1 << 16) return 0;
  zcore::QuadRouteTable table;
  if (!table.parse(data, size)) return 0;
  zcore::QuadRouting q(tiny_map(), &table);
  uint32_t visited = 0;
  // The grid bounds come from the input, so the shared visited count stops all three loops after
  // 4096 quads, however large the grid claims to be.
  for (uint32_t cy = table.y0; cy <= table.y1 && visited < 4096; ++cy)
    for (uint32_t cx = table.x0; cx <= table.x1 && visited < 4096; ++cx)
      for (uint32_t i = 0; i < table.quads_per_cell() && visited < 4096; ++i, ++visited) {
        // Turns i into a quad inside its cell, row by row: with shift 2 the side is 4, and i = 6
        // gives column 2, row 1.
        const uint32_t side = 1u << table.shift;
        uint32_t n = 0;
        const uint8_t* r = q.get_quad_record((cx << table.shift) + i % side, (cy << table.shift) + i / side, &n);
        // A null record is accepted, but a returned one must measure exactly the length reported
        // with it.
        if (r && zcore::QuadRouting::record_length(r, n) != n) std::abort();
      }
  zcore::GVector<uint32_t> corridor;
  const zcore::ElementId start{zcore::make_index_word(53, 0), zcore::qnr_make(kCol + 1, kRow, 14)};
  const zcore::ElementId target{zcore::make_index_word(53, 0), zcore::qnr_make(kCol + 4, kRow, 14)};
  // The last input byte doubles as the route options. The mask keeps bits 3 to 5, so 0xFF gives
  // 0x38 and 0x07 gives 0.
  const uint32_t options = size > 0 ? data[size - 1] & 0x38 : 0;
  // The route may fail on an arbitrary table, but a success must leave a corridor that is not
  // empty.
  if (q.route(start, target, start.qnr, target.qnr, 0, options, corridor, nullptr, nullptr) == 0 && corridor.empty())
    std::abort();
  return 0;
}
