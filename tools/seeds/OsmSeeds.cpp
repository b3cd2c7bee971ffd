#include "seeds/OsmFuzzInput.h"
#include "seeds/SeedRegistry.h"

ZGEO_SEEDS(fuzz_osm2cdt) {
  using zgeo_seeds::Seeds;
  Seeds seeds;
  // A crossroads of four named roads at node 1 with restrictions, an
  // address on each side and a restaurant.
  seeds.push_back({
      4,                                     // five nodes
      0x00, 0x80, 0x00, 0x80, 0x01,          // centre, restaurant
      0x00, 0x80, 0x00, 0x70, 0x02 | 0x14,   // west, address 7b on Rue A
      0x00, 0x80, 0x00, 0x90, 0x02 | 0x00,   // east, address 12
      0x00, 0x90, 0x00, 0x80, 0x00,          // north
      0x00, 0x70, 0x00, 0x80, 0x00,          // south
      4,                                     // four ways
      2, 0x08, 1, 1, 0,                      // primary Rue A west -> centre
      2, 0x09, 1, 0, 2,                      // primary Rue A centre -> east, one way
      5, 0x10, 2, 3, 0, 4,                   // residential Avenue B north -> south
      7, 0x01, 1, 4, 2,                      // motorway link
      3,                                     // three relations
      0x01, 0, 0, 2,                         // no_left_turn
      0x19, 1, 0, 0,                         // only_straight_on
      0x02, 0, 1, 2,                         // boundary by alpha-2
      0,
  });
  // The same inside a box, with a way through a missing node.
  std::vector<uint8_t> boxed = seeds[0];
  boxed.back() = 1;
  seeds.push_back(boxed);
  seeds.push_back({0x17, 0xFF, 0xFF, 0xFF, 0xFF, 0xFF, 0x0F, 0x01, 0x07, 24, 0, 1});
  return seeds;
}
