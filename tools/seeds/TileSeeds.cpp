// Seeds for the image-tile packages and the disk-cache tile files: single
// images and mosaics of JPEG and wavelet tiles, marked files, each also cut
// short.
#include <cstring>

#include "fixtures/JpegWriter.h"
#include "fixtures/TilePackageWriter.h"
#include "render/image/TileCacheMarkers.h"
#include "seeds/SeedRegistry.h"

namespace {

using zgeo_fixtures::Bytes;

// Adds the bytes whole and then their first half, rounded down: 701 bytes give a cut of 350. Empty
// input adds two empty seeds.
void add_with_cut(zgeo_seeds::Seeds& seeds, const Bytes& b) {
  seeds.push_back(b);
  seeds.push_back(Bytes(b.begin(), b.begin() + static_cast<std::ptrdiff_t>(b.size() / 2)));
}

}  // namespace

ZGEO_SEEDS(fuzz_tile_package) {
  zgeo_seeds::Seeds seeds;
  add_with_cut(seeds, zgeo_fixtures::write_single_tile_package(16, 16, zgeo_fixtures::write_test_jpeg(16, 16)));
  std::vector<Bytes> four;
  // The widths run from 8 to 11, so the four images of this mosaic differ in size, while the 64 of
  // the next are copies of one.
  for (uint32_t i = 0; i < 4; ++i) four.push_back(zgeo_fixtures::write_test_jpeg(8 + i, 8));
  add_with_cut(seeds, zgeo_fixtures::write_mosaic_package(512, 2, 2, four));
  std::vector<Bytes> many(64, zgeo_fixtures::write_test_jpeg(8, 8));
  add_with_cut(seeds, zgeo_fixtures::write_mosaic_package(256, 8, 8, many));
  return seeds;
}

ZGEO_SEEDS(fuzz_cached_tile) {
  zgeo_seeds::Seeds seeds;
  const Bytes jpeg = zgeo_fixtures::write_test_jpeg(16, 16);
  add_with_cut(seeds, zgeo_fixtures::write_marked_tile_file(jpeg));
  // Sized for marker and image before the copies, because memcpy does not grow a vector. The
  // marker takes bytes 0 to 3 and the JPEG starts at byte 4.
  Bytes second(jpeg.size() + 4);
  std::memcpy(second.data(), zcore::kTileCacheMarker2, 4);
  std::memcpy(second.data() + 4, jpeg.data(), jpeg.size());
  seeds.push_back(second);
  seeds.push_back(jpeg);
  return seeds;
}
