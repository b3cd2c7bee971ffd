/*
 * Builds 32-bit BMP images in one zeroed block from mem_alloc that holds the 54-byte header and
 * the pixels, so the caller only fills in the pixels and frees a single pointer.
 */
#include "render/image/BmpImage.h"

#include <cstring>

#include "common/memory/Mem.h"

namespace zcore {
namespace {

void put32(uint8_t* p, uint32_t v) {
  for (int i = 0; i < 4; ++i) p[i] = static_cast<uint8_t>(v >> (8 * i));
}

}  // namespace

uint32_t bmp_size(uint32_t pixel_bytes) { return pixel_bytes == 0 ? 0 : pixel_bytes + kBmpHeaderBytes; }

uint8_t* make_bmp32(uint32_t width, uint32_t height, uint32_t* size_out) {
  const uint64_t pixel_bytes = static_cast<uint64_t>(width) * height * 4;
  if (pixel_bytes + kBmpHeaderBytes > UINT32_MAX) return nullptr;
  const uint32_t size = static_cast<uint32_t>(pixel_bytes) + kBmpHeaderBytes;
  uint8_t* bmp = nullptr;
  if (mem_alloc(size, &bmp) != kOk) return nullptr;
  std::memset(bmp, 0, size);
  bmp[0] = 'B';
  bmp[1] = 'M';
  put32(bmp + 2, size);
  put32(bmp + 10, kBmpHeaderBytes);
  put32(bmp + 14, 40);
  put32(bmp + 18, width);
  // A negative height is how BMP marks rows stored top first; the unsigned wrap gives its two's
  // complement, so 2 becomes 0xFFFFFFFE.
  put32(bmp + 22, 0u - height);  // rows stored top first
  bmp[26] = 1;
  bmp[28] = 32;
  if (size_out) *size_out = size;
  return bmp;
}

}  // namespace zcore
