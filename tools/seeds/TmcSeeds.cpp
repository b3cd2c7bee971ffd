// Seeds for fuzz_tmc_table and fuzz_tmc_index: the sample location table
// (with and without direction information) and index, a table with more
// than ten pairs, and one of every neighbour form.
#include <algorithm>

#include "fixtures/TmcSamplePackages.h"
#include "seeds/SeedRegistry.h"

namespace {

std::vector<uint8_t> with_option(uint8_t option, const zgeo_fixtures::Bytes& package) {
  std::vector<uint8_t> seed(package.size() + 1);
  seed[0] = option;
  std::copy(package.begin(), package.end(), seed.begin() + 1);
  return seed;
}

}  // namespace

ZGEO_SEEDS(fuzz_tmc_table) {
  using namespace zgeo_fixtures;
  zgeo_seeds::Seeds seeds;
  seeds.push_back(with_option(1, tmc_table_package(TmcSample::table(true))));
  seeds.push_back(with_option(0, tmc_table_package(TmcSample::table(false))));
  TmcTableSpec many = TmcSample::table(true);
  for (uint32_t t = 3; t <= 12; ++t) many.tables.push_back({t, t});
  many.locations.push_back({11, 600, TmcNeighbour{601, {TmcNeighbourRef::kAbsolute, 12345}}, std::nullopt, {{0, 1, 2}}});
  seeds.push_back(with_option(1, tmc_table_package(many)));
  return seeds;
}

ZGEO_SEEDS(fuzz_tmc_index) {
  using namespace zgeo_fixtures;
  zgeo_seeds::Seeds seeds;
  const Bytes sample = tmc_index_package(TmcSample::index());
  seeds.emplace_back(sample.begin(), sample.end());
  TmcIndexSpec many;
  for (uint32_t t = 1; t <= 12; ++t) many.tables.push_back({13, t});
  many.blocks = {{TmcSample::east(), {{1, 0}, {2, 11}, {70000, 9}}, 4u, 2u}};
  const Bytes b = tmc_index_package(many);
  seeds.emplace_back(b.begin(), b.end());
  return seeds;
}
