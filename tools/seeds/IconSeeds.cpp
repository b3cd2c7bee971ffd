// Seeds for fuzz_icon: the test images in each form an icon takes (JPEG
// in colour and grey, with the "FIFJ" marker, cut short; a 32-bit BMP; an
// SVG text; a few raw bytes).
#include <cstring>
#include <string>

#include "common/memory/Mem.h"
#include "fixtures/JpegWriter.h"
#include "render/image/BmpImage.h"
#include "seeds/SeedRegistry.h"

ZGEO_SEEDS(fuzz_icon) {
  zgeo_seeds::Seeds seeds;
  const auto jpeg = zgeo_fixtures::write_test_jpeg(16, 12);
  seeds.push_back(jpeg);
  seeds.push_back(zgeo_fixtures::write_test_jpeg(9, 7, 1));
  auto fifj = jpeg;
  std::memcpy(fifj.data() + 6, "FIFJ", 4);
  seeds.push_back(fifj);
  seeds.emplace_back(jpeg.begin(), jpeg.begin() + static_cast<std::ptrdiff_t>(jpeg.size() / 2));
  uint32_t bmp_size = 0;
  uint8_t* bmp = zcore::make_bmp32(5, 3, &bmp_size);
  if (bmp) {
    seeds.emplace_back(bmp, bmp + bmp_size);
    zcore::mem_free(&bmp);
  }
  const std::string svg = "<svg xmlns=\"http://www.w3.org/2000/svg\" width=\"8\" height=\"8\"/>";
  seeds.emplace_back(svg.begin(), svg.end());
  seeds.push_back({1, 2, 3, 4, 5, 6, 7, 8, 9});
  return seeds;
}
