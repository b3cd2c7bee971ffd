// Seeds for the sky pictures: the day and night pictures of zgeo-mkres,
// small ones in 24 and 32 bits both ways up, and cut copies.
#include "fixtures/MapResourceWriter.h"
#include "fixtures/SkyPictureWriter.h"
#include "seeds/SeedRegistry.h"

ZGEO_SEEDS(fuzz_sky_picture) {
  zgeo_seeds::Seeds seeds;
  const zgeo_fixtures::MapResources resources = zgeo_fixtures::default_map_resources({});
  seeds.push_back(resources.day_sky);
  seeds.push_back(resources.night_sky);
  for (int bits : {24, 32}) {
    for (bool top_down : {false, true}) {
      const zgeo_fixtures::Bytes small = zgeo_fixtures::write_bmp(
          7, 5, bits, top_down, [](int32_t x, int32_t y) { return 0x80000000u | static_cast<uint32_t>(x * 30 + y * 7); });
      seeds.push_back(small);
      seeds.push_back(zgeo_fixtures::Bytes(small.begin(), small.end() - 3));
      seeds.push_back(zgeo_fixtures::Bytes(small.begin(), small.begin() + 40));
    }
  }
  return seeds;
}
