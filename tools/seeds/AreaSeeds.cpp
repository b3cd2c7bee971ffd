// Seeds for the area-package targets: every family in the new layout and
// in the old one (water also with its id list), each also cut short.
#include "fixtures/AreaPackageWriter.h"
#include "seeds/AreaFuzzInput.h"
#include "seeds/SeedRegistry.h"

namespace {

using zgeo_fixtures::AreaRecord;
using zgeo_fixtures::Bytes;
using zgeo_fixtures::Points;

// A slightly skewed quadrilateral whose corner (x, y) is an offset from the centre of the tile
// that all area targets use.
Points square(int32_t x, int32_t y, int32_t size, uint32_t shift) {
  zcore::PackedGeoCoordinate c;
  zcore::qnr_center(zgeo_seeds::area_fuzz_qnr(), c);
  const auto at = [&](int32_t dx, int32_t dy) {
    // Negative offsets work through unsigned wrap-around. The two shifts clear the low bits,
    // leaving only values the package can hold at this shift: with 5, 1000 becomes 992.
    return zcore::PackedGeoCoordinate{(c.x + static_cast<uint32_t>(dx)) >> shift << shift,
                                      (c.y + static_cast<uint32_t>(dy)) >> shift << shift};
  };
  return {at(x, y), at(x + size, y + 7), at(x + size - 3, y + size), at(x - 5, y + size - 2)};
}

// Adds the package twice, whole and cut to its first half. Both keep a full head byte, so the cut
// falls in the package itself; version index 1 with shift 5 gives the head 1 | 5 << 2 = 21.
void add(zgeo_seeds::Seeds& seeds, uint32_t version_index, uint32_t shift, const Bytes& package) {
  for (size_t n : {package.size(), package.size() / 2}) {
    Bytes b = {zgeo_seeds::area_fuzz_byte(version_index, shift)};
    b.insert(b.end(), package.begin(), package.begin() + static_cast<std::ptrdiff_t>(n));
    seeds.push_back(std::move(b));
  }
}

// The polygons and old records of one family, through its writers.
template <class NewWriter, class OldWriter>
zgeo_seeds::Seeds family(NewWriter write_new, OldWriter write_old, uint32_t tag) {
  zgeo_seeds::Seeds seeds;
  for (uint32_t shift : {0u, 5u}) {
    const zgeo_fixtures::PackageTile tile{zgeo_seeds::area_fuzz_qnr(), shift};
    // One small polygon near the centre and one twenty times as wide, so that short and long edges
    // occur in the same package.
    const std::vector<Points> polygons = {square(-4000, -4000, 3000, shift), square(9000, 100, 60000, shift)};
    add(seeds, 0, shift, write_new(polygons, zgeo_fixtures::shortest_polygon_tile(polygons, tile)));
    const std::vector<AreaRecord> records = {{tag, polygons}, {0, {polygons[0]}}};
    // The index and the version number must agree with kAreaVersions: 1 stands for 40001 and 2 for
    // 30000.
    add(seeds, 1, shift, write_old(records, tile, 40001));
    add(seeds, 2, shift, write_old(records, tile, 30000));
  }
  return seeds;
}

}  // namespace

ZGEO_SEEDS(fuzz_block_package) {
  return family(zgeo_fixtures::polygon_package,
                [](const std::vector<AreaRecord>& r, const zgeo_fixtures::PackageTile& t, uint32_t) {
                  return zgeo_fixtures::old_block_package(r, t);
                },
                0);
}

ZGEO_SEEDS(fuzz_building_package) {
  return family(
      [](const std::vector<Points>& polygons, const zgeo_fixtures::PackageTile& t) {
        std::vector<zgeo_fixtures::BuildingPolygon> b;
        // Gives the two polygons different leading values, 0 and 7.
        for (size_t i = 0; i < polygons.size(); ++i) b.push_back({static_cast<uint32_t>(i * 7), polygons[i]});
        return zgeo_fixtures::building_package(b, t);
      },
      [](const std::vector<AreaRecord>& r, const zgeo_fixtures::PackageTile& t, uint32_t) {
        return zgeo_fixtures::old_building_package(r, t);
      },
      11);
}

// The old water writer is passed directly and does receive the version, which decides whether the
// id list is written.
ZGEO_SEEDS(fuzz_waterarea_package) {
  return family(zgeo_fixtures::polygon_package, zgeo_fixtures::old_waterarea_package, 1);
}
