// Sky pictures as the background layer reads them: the bytes of a resource
// item checked, and when kept, drawn with draw_bmp (which takes no size) at
// the offsets the sky pass uses, from an exact-size copy so that a read
// past the item is caught.
#include <cstddef>
#include <cstdint>
#include <vector>

#include "render/gfx/GGfx.h"
#include "render/layers/SkyPicture.h"

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size) {
  if (size > 1 << 20) return 0;
  zcore::SkyPictureSize sky{0, 0};
  if (!zcore::check_sky_picture(data, static_cast<uint32_t>(size), &sky)) return 0;
  if (sky.width <= 0 || sky.height <= 0) return 1;
  const std::vector<uint8_t> item(data, data + size);
  std::vector<uint32_t> pixels(96 * 64, 0xFF000000);
  zcore::GGfx gfx;
  gfx.set_target(pixels.data(), 96, 96 * 4, 64, zcore::kTargetDirect);
  for (int32_t x = -sky.width / 2; x < 96; x += sky.width) gfx.draw_bmp(x, 6 - sky.height / 2, item.data());
  return 0;
}
