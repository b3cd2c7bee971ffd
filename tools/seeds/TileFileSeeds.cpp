#include "fixtures/ContainerWriter.h"
#include "seeds/SeedRegistry.h"

using zgeo_fixtures::Bytes;
using zgeo_fixtures::ContainerWriter;
using zgeo_fixtures::QNodeTree;
using zgeo_fixtures::SizeForm;

// Tiles as the map server sends them: a node with packages of every size
// form, a child stored in the same file and one in a tile of its own.
ZGEO_SEEDS(fuzz_tile_file) {
  zgeo_seeds::Seeds seeds;
  QNodeTree tile(0x21);
  tile.root().add(2, {1, 2}).add(60, Bytes(700, 0x3C)).add(96, Bytes(3, 0x60), SizeForm::kSixByte);
  tile.root().child(1).add(53, Bytes(20, 0x35)).add(54, Bytes(9, 0x36), SizeForm::kThreeByte);
  tile.root().external[3] = true;
  seeds.push_back(ContainerWriter::tile(tile));

  QNodeTree empty(0x21);
  seeds.push_back(ContainerWriter::tile(empty));
  return seeds;
}
