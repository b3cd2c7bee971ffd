// Seeds for the place-package targets: city names in both layouts, contour
// and old boundary packages, each whole and cut short.
#include "fixtures/PlacePackageWriter.h"
#include "seeds/AreaFuzzInput.h"
#include "seeds/SeedRegistry.h"

namespace {

using zgeo_fixtures::Bytes;
using zgeo_fixtures::Points;

// Offsets count from the centre of the fuzz tile, and negative ones work through unsigned
// wrap-around. Shifting down and up again clears the low bits, so with shift 5 a sum of 991
// becomes 960.
zcore::PackedGeoCoordinate at(int32_t dx, int32_t dy, uint32_t shift) {
  zcore::PackedGeoCoordinate c;
  zcore::qnr_center(zgeo_seeds::area_fuzz_qnr(), c);
  return {(c.x + static_cast<uint32_t>(dx)) >> shift << shift, (c.y + static_cast<uint32_t>(dy)) >> shift << shift};
}

// Adds the package whole, then its first half, each behind one byte that packs the version index
// and shift. That byte is not part of the halving: a package of 101 bytes gives inputs of 102 and
// 51. Pass the shift the package was written with.
void add(zgeo_seeds::Seeds& seeds, uint32_t version_index, uint32_t shift, const Bytes& package) {
  for (size_t n : {package.size(), package.size() / 2}) {
    Bytes b = {zgeo_seeds::area_fuzz_byte(version_index, shift)};
    b.insert(b.end(), package.begin(), package.begin() + static_cast<std::ptrdiff_t>(n));
    seeds.push_back(std::move(b));
  }
}

// Gives the four corners in order around the square, without repeating the first at the end.
Points square(int32_t x, int32_t y, int32_t s, uint32_t shift) {
  return {at(x, y, shift), at(x + s, y, shift), at(x + s, y + s, shift), at(x, y + s, shift)};
}

}  // namespace

ZGEO_SEEDS(fuzz_city_names) {
  zgeo_seeds::Seeds seeds;
  const uint32_t qnr = zgeo_seeds::area_fuzz_qnr();
  for (uint32_t shift : {0u, 5u}) {
    const std::vector<zgeo_fixtures::CityNameRecord> records = {
        {1, "Monaco", at(100, -200, shift)}, {6, "Fontvieille", at(-9000, 4000, shift)}, {3, "", at(0, 0, shift)}};
    // The version index selects the layout: 0 goes with the first writer and 1 with the old one.
    add(seeds, 0, shift, zgeo_fixtures::city_name_package(records, qnr, shift));
    add(seeds, 1, shift, zgeo_fixtures::old_city_name_package(records, qnr, shift));
  }
  return seeds;
}

ZGEO_SEEDS(fuzz_contours) {
  zgeo_seeds::Seeds seeds;
  for (uint32_t shift : {0u, 5u}) {
    add(seeds, 1, shift,
        zgeo_fixtures::contour_package({{true, 100, {square(-4000, -4000, 3000, shift)}},
                                        {false, -40, {{at(0, 0, shift), at(6000, 300, shift)}}},
                                        {true, 200, {square(100, 100, 800, shift), square(-800, 50, 600, shift)}}},
                                       zgeo_seeds::area_fuzz_qnr(), shift));
  }
  return seeds;
}

// The second record joins a square with a part of just one point.
ZGEO_SEEDS(fuzz_boundaries_old) {
  zgeo_seeds::Seeds seeds;
  for (uint32_t shift : {0u, 5u}) {
    add(seeds, 1, shift,
        zgeo_fixtures::old_boundary_package({{3, {{at(-9000, 0, shift), at(9000, 200, shift)}}},
                                             {0, {square(0, 0, 500, shift), {at(5, 5, shift)}}}},
                                            zgeo_seeds::area_fuzz_qnr(), shift));
  }
  return seeds;
}
