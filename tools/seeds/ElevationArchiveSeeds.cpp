#include "fixtures/ElevationArchiveWriter.h"
#include "seeds/SeedRegistry.h"

using zgeo_fixtures::Bytes;

// Elevation archives: a small grid with a missing height, a one-row grid,
// and archives whose comment or data size the reader refuses.
ZGEO_SEEDS(fuzz_elevation_archive) {
  zgeo_seeds::Seeds seeds;
  seeds.push_back(zgeo_fixtures::write_elevation_archive(3, 3, {10, 20, 30, 40, -32768, 60, 70, 80, 90}));
  seeds.push_back(zgeo_fixtures::write_elevation_archive(4, 1, {0, 1, 2, 3}));
  seeds.push_back(zgeo_fixtures::write_elevation_archive(2, 2, {1, 2, 3}));
  seeds.push_back(zgeo_fixtures::write_elevation_archive_with_comment("width: 2,height: 2", {1, 2, 3, 4}));
  seeds.push_back(zgeo_fixtures::zip_one_file("heights.bin", Bytes(8, 0x7F), "width: 2, height: 2"));
  return seeds;
}
