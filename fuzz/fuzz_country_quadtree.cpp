// Arbitrary bytes as package 82 of a node (layout in
// tools/seeds/CountryQuadtreeFuzzInput.h). Besides staying inside its
// buffer and within its node cap, the reader must leave a failed tree
// unknown, give back exactly the bits a written tree spells, and answer
// every lookup with an index of the code table.
#include <cstddef>
#include <cstdint>

#include "fixtures/CountryQuadtreeWriter.h"
#include "mapdata/countries/CountryQuadtree.h"
#include "seeds/CountryQuadtreeFuzzInput.h"
#include "FuzzRequire.h"

using zcore::CountryQuadtree;

namespace {

struct LeafCheck {
  const CountryQuadtree* tree;
  const zgeo_fixtures::CountryTreeSpec* spec;
  uint32_t checked = 0;
};

void check_leaf(void* context, uint32_t qnr, uint32_t value) {
  auto* c = static_cast<LeafCheck*>(context);
  if (c->checked++ > 512) return;
  zcore::PackedGeoCoordinate centre;
  zcore::qnr_center(qnr, centre);
  const uint32_t answer = c->tree->lookup(centre);
  require(answer == (value < zcore::kUnknownCountry ? value : zcore::kUnknownCountry));
  require(answer == c->spec->country_at(c->tree->qnr(), centre));
}

}  // namespace

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size) {
  if (size > 1 << 16) return 0;
  const zgeo_seeds::CountryFuzzInput in = zgeo_seeds::decode_country_input(data, size);
  CountryQuadtree tree;
  const zcore::Status s = tree.read(in.package, in.size, in.qnr);
  require(tree.node_count() <= CountryQuadtree::kMaxNodes);
  zcore::PackedGeoCoordinate centre;
  zcore::qnr_center(in.qnr, centre);
  if (s != zcore::kOk) {
    require(s == zcore::kCorruptRecord);
    require(tree.node_count() == 1 && tree.root().value == zcore::kUnknownCountry);
    require(tree.lookup(centre) == zcore::kUnknownCountry);
    return 0;
  }
  // The tree written back is the stream's first bits.
  const zgeo_fixtures::CountryTreeSpec spec = zgeo_fixtures::CountryTreeSpec::of(tree);
  zgeo_fixtures::BitWriter bits;
  zgeo_fixtures::CountryQuadtreeWriter::write(spec, in.qnr, bits);
  const zgeo_fixtures::Bytes written = bits.bytes();
  require(bits.bit_count() <= uint64_t{in.size} * 8);
  for (uint64_t i = 0; i < bits.bit_count(); ++i)
    require(((written[i / 8] ^ in.package[i / 8]) >> (i % 8) & 1u) == 0);
  LeafCheck check{&tree, &spec};
  tree.for_each_leaf(check_leaf, &check);
  require(tree.lookup(centre) <= zcore::kUnknownCountry);
  return 0;
}
