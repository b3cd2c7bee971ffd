// Seeds of fuzz_qentry_load: the attribute and link packages of a level-14
// and of a level-13 quad of a generated road network.
#include "fixtures/RoadNetworkWriter.h"
#include "mapdata/roads/StreetAttrPackages.h"
#include "seeds/QEntryFuzzInput.h"
#include "seeds/SeedRegistry.h"

using namespace zgeo_fixtures;
using zgeo_seeds::Seeds;

namespace {

// Finds a package by id and returns a pointer into the node's own list, so the result is good only
// while that list stays unchanged; null if the id is absent.
const Bytes* package(QNodeSpec& node, uint32_t id) {
  for (const PackageSpec& p : node.packages) {
    if (p.id == id) return &p.body;
  }
  return nullptr;
}

}  // namespace

ZGEO_SEEDS(fuzz_qentry_load) {
  Seeds seeds;
  for (int8_t version : {int8_t{2}, int8_t{3}}) {
    GridNetworkSpec spec;
    spec.col = zgeo_seeds::kQEntryColumn;
    spec.row = zgeo_seeds::kQEntryRow;
    spec.size = 6;
    spec.seed = static_cast<uint32_t>(version);
    RoadNetworkWriter net = RoadNetworkWriter::generate(spec);
    net.set_version(version);
    QNodeTree tree;
    net.write_attributes(tree);
    // Both levels are read from one written tree. Decoding the options byte again gives the quad
    // to look up: column 8002, row 6002 at level 14, halved to 4001 and 3001 at level 13.
    for (uint32_t level : {14u, 13u}) {
      const uint8_t options = zgeo_seeds::qentry_options_byte(level, version, true);
      const zgeo_seeds::QEntryOptions o = zgeo_seeds::qentry_options(options);
      const zcore::StreetAttrPackages packages = zcore::street_attr_packages(level);
      QNodeSpec& node = tree.node(o.qnr);
      const Bytes* attrs = package(node, packages.attributes);
      const Bytes* links = package(node, packages.links);
      if (!attrs || !links) continue;
      // The attribute size goes low byte first, so 300 becomes 0x2C, 0x01, and must fit in 16
      // bits. The links need no size, being the rest.
      Bytes seed{options, static_cast<uint8_t>(attrs->size()), static_cast<uint8_t>(attrs->size() >> 8)};
      seed.insert(seed.end(), attrs->begin(), attrs->end());
      seed.insert(seed.end(), links->begin(), links->end());
      seeds.push_back(seed);
    }
  }
  return seeds;
}
