// Decodes arbitrary bytes as a JPEG tile in every output format and as a
// JPEG icon; with bytes 6 to 9 forced to "JFIF" so that the library sees
// most inputs.
#include <cstddef>
#include <cstdint>
#include <cstring>
#include <vector>

#include "common/memory/Mem.h"
#include "render/image/JpegDecoder.h"

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size) {
  if (size > 1 << 18) return 0;
  std::vector<uint8_t> bytes(data, data + size);
  if (bytes.size() >= 10 && (bytes[0] & 1)) std::memcpy(bytes.data() + 6, "JFIF", 4);
  const uint32_t n = static_cast<uint32_t>(bytes.size());
  uint32_t sum = 0;
  for (uint32_t format : {0u, 1u, 3u, 4u, 5u, 7u}) {
    uint8_t* px = nullptr;
    uint32_t w = 0, h = 0, row = 0;
    if (zcore::decode_jpeg_image(bytes.data(), n, format, &px, &w, &h, &row) == zcore::kJpegOk) {
      // Touch the first and last byte of the buffer.
      if (w && h) sum += px[0] + px[static_cast<size_t>(row) * h - 1];
      zcore::mem_free(&px);
    }
    if (px) return 1;  // a failure leaves no buffer
  }
  uint32_t w = 0, h = 0, bmp_size = 0;
  uint8_t* bmp = zcore::jpeg_to_bmp(bytes.data(), n, &w, &h, &bmp_size);
  if (bmp) {
    sum += bmp[bmp_size - 1];
    zcore::mem_free(&bmp);
  }
  return sum == 0xFFFFFFFF;
}
