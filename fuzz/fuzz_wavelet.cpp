// Decodes arbitrary bytes as a wavelet tile at every level skip the layers
// use, in both modes and all offered formats.
#include <cstddef>
#include <cstdint>

#include "common/memory/Mem.h"
#include "render/image/GWaveletDecoder.h"
#include "render/image/ImageFormat.h"

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size) {
  if (size > 1 << 20) return 0;
  uint32_t sum = 0;
  const uint32_t mode = size && (data[size - 1] & 1) ? zcore::GWaveletDecoder::kJpegFirst
                                                     : zcore::GWaveletDecoder::kWaveletOnly;
  for (uint16_t skip : {0, 1, 2}) {
    for (uint32_t format : {0u, 4u, 5u}) {
      zcore::GWaveletDecoder dec(1024, 3, mode);
      uint8_t* px = nullptr;
      uint32_t w = 0, h = 0;
      if (dec.decode(data, static_cast<uint32_t>(size), &w, &h, &px, format, skip) == 0) {
        const size_t bytes = static_cast<size_t>(w) * h * zcore::bytes_per_pixel(format);
        if (bytes) sum += px[0] + px[bytes - 1];
        zcore::mem_free(&px);
      }
    }
  }
  return sum == 0xFFFFFFFF;
}
