// Seeds for fuzz_country_quadtree: written trees of a few shapes and
// levels, one cut short and one over the edge of the data depth.
#include "common/geometry/Qnr.h"
#include "fixtures/CountryQuadtreeWriter.h"
#include "seeds/CountryQuadtreeFuzzInput.h"
#include "seeds/SeedRegistry.h"

namespace {

using zgeo_fixtures::CountryQuadtreeWriter;
using zgeo_fixtures::CountryTreeSpec;

CountryTreeSpec leaf(uint32_t country) { return CountryTreeSpec::leaf(country); }

}  // namespace

ZGEO_SEEDS(fuzz_country_quadtree) {
  zgeo_seeds::Seeds seeds;
  // The same qnr goes to the writer and into the head, because the tree is written relative to its
  // node.
  auto add = [&seeds](uint32_t qnr, const CountryTreeSpec& spec) {
    seeds.push_back(zgeo_seeds::encode_country_input(qnr, CountryQuadtreeWriter::write(spec, qnr)));
  };
  const uint32_t q6 = zcore::qnr_make(33, 40, 6);
  add(q6, leaf(57));
  add(1, CountryTreeSpec::split(leaf(0), leaf(73), leaf(104), leaf(255)));
  CountryTreeSpec painted = leaf(73);
  // Each painted tile must lie inside q6. A level 6 node spans 4 columns at level 8, 64 at level
  // 12 and 512 at level 15, so the added offsets stay below those numbers.
  painted.paint(q6, zcore::qnr_make(33 * 4 + 1, 40 * 4 + 3, 8), 104)
      .paint(q6, zcore::qnr_make(33 * 64 + 17, 40 * 64 + 5, 12), 19)
      .paint(q6, zcore::qnr_make(33 * 512 + 100, 40 * 512 + 300, 15), 131);
  add(q6, painted);
  const uint32_t q15 = zcore::qnr_make(20000, 30000, 15);
  // Level 15 is the deepest the head's four bits can hold, and the split goes one step below it.
  add(q15, CountryTreeSpec::split(leaf(245), leaf(245), leaf(245), leaf(245)));
  std::vector<uint8_t> cut = CountryQuadtreeWriter::write(painted, q6);
  // Only the package is halved; the head is added afterwards and stays whole.
  cut.resize(cut.size() / 2);
  seeds.push_back(zgeo_seeds::encode_country_input(q6, cut));
  return seeds;
}
