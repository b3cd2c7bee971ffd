/*
 * Packs two package bodies of the sample map into four inputs: both whole, either one halved, and
 * the index empty. The map is built on the first call of tile_search_map and then kept, so the
 * references taken from it stay valid.
 */
#include "seeds/SeedRegistry.h"
#include "seeds/TileSearchFuzzInput.h"

// The map's own street index and street information, each cut short, and
// one of them empty.
ZGEO_SEEDS(fuzz_tile_address_search) {
  const zgeo_seeds::TileSearchMap& m = zgeo_seeds::tile_search_map();
  // Throws std::out_of_range if the map holds no body under the key.
  const zgeo_fixtures::Bytes& index = m.companions.bodies.at(m.index_key);
  const zgeo_fixtures::Bytes& numbers = m.companions.bodies.at(m.numbers_key);
  zgeo_seeds::Seeds seeds;
  seeds.push_back(zgeo_seeds::tile_search_input(index, numbers));
  seeds.push_back(zgeo_seeds::tile_search_input(zgeo_fixtures::Bytes(index.begin(), index.begin() + index.size() / 2),
                                                numbers));
  seeds.push_back(zgeo_seeds::tile_search_input(index, zgeo_fixtures::Bytes(numbers.begin(),
                                                                            numbers.begin() + numbers.size() / 2)));
  seeds.push_back(zgeo_seeds::tile_search_input({}, numbers));
  return seeds;
}
