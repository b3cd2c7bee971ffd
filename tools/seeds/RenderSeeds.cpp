// Seeds for the tile image decoders: JPEG images of several shapes (colour,
// grey, progressive, with the cache marker) and wavelet streams of several
// level counts, each also cut short.
#include <cstring>

#include "fixtures/JpegWriter.h"
#include "fixtures/WaveletWriter.h"
#include "render/image/TileCacheMarkers.h"
#include "seeds/SeedRegistry.h"

namespace {

using zgeo_fixtures::Bytes;

// Adds the whole stream and its first half; an odd size rounds down, so 101 bytes give a cut of
// 50.
void add_with_cut(zgeo_seeds::Seeds& seeds, const Bytes& b) {
  seeds.push_back(b);
  seeds.push_back(Bytes(b.begin(), b.begin() + static_cast<std::ptrdiff_t>(b.size() / 2)));
}

// Fills the planes with repeating patterns instead of flat colour. Luma runs from 0 to 3184 in
// steps of 16: x 10, y 5 gives 85 * 16 = 1360. Each chroma plane has w * (h / 2) samples, and both
// take negative and positive values.
zgeo_fixtures::WaveletPlanes planes(uint32_t w, uint32_t h, uint32_t w0, uint32_t h0) {
  zgeo_fixtures::WaveletPlanes p;
  p.width = w, p.height = h, p.base_w = w0, p.base_h = h0;
  for (uint32_t y = 0; y < h; ++y)
    for (uint32_t x = 0; x < w; ++x) p.luma.push_back(static_cast<int32_t>((x * 7 + y * 3) % 200) * 16);
  for (uint32_t i = 0; i < w * (h / 2); ++i) {
    p.chroma1.push_back(static_cast<int32_t>(i % 17) * 16 - 128);
    p.chroma2.push_back(static_cast<int32_t>(i % 23) * 16 - 160);
  }
  return p;
}

}  // namespace

ZGEO_SEEDS(fuzz_jpeg) {
  zgeo_seeds::Seeds seeds;
  add_with_cut(seeds, zgeo_fixtures::write_test_jpeg(16, 16));
  add_with_cut(seeds, zgeo_fixtures::write_test_jpeg(33, 17, 1));
  std::vector<uint8_t> px(24 * 24 * 3, 90);
  add_with_cut(seeds, zgeo_fixtures::write_jpeg(px.data(), 24, 24, 3, 60, true));
  Bytes marked = zgeo_fixtures::write_test_jpeg(8, 8);
  // Overwrites four bytes in place, so the length is unchanged. In a JFIF file offset 6 holds the
  // identifier, after the two-byte start marker, segment marker and segment length.
  std::memcpy(marked.data() + 6, zcore::kTileCacheMarker2, 4);
  seeds.push_back(marked);
  return seeds;
}

ZGEO_SEEDS(fuzz_wavelet) {
  zgeo_seeds::Seeds seeds;
  add_with_cut(seeds, zgeo_fixtures::write_wavelet(planes(16, 16, 16, 16)));
  // Going from 32 to a base of 8 takes two halvings, while the 16 by 16 image above equals its
  // base and takes none.
  add_with_cut(seeds, zgeo_fixtures::write_wavelet(planes(32, 32, 8, 8)));
  add_with_cut(seeds, zgeo_fixtures::write_wavelet(planes(64, 32, 16, 8)));
  // A JPEG serves here as input of the wrong format.
  seeds.push_back(zgeo_fixtures::write_test_jpeg(8, 8));
  return seeds;
}
