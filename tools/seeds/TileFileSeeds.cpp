#include "seeds/SeedRegistry.h"

ZGEO_SEEDS(fuzz_tile_file) {
  zgeo_seeds::Seeds seeds;
  // A record without children or packages.
  seeds.push_back({0x00, 0x00});
  // Children 0 and 3 in the same file, packages 0 and 33 (3 and 2 bytes).
  seeds.push_back({0x09, 20, 0, 0, 0, 0, 0, 0, 0,  // child offsets 20 and 0 (own file)
                   0x03, 0x01, 0, 0, 0, 0x02, 0, 0, 0,  // mask words 0 and 1
                   2, 1,                                 // size codes: 3 and 2 bytes
                   'a', 'b', 'c', 'd', 'e'});
  return seeds;
}
