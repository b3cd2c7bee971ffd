/*
 * Decides whether a BMP can be drawn whole, checking the header's length before reading its fields
 * and the rows' extent last.
 */
#include "render/layers/SkyPicture.h"

namespace zcore {
namespace {

uint32_t u16le(const uint8_t* p) { return p[0] | uint32_t{p[1]} << 8; }

// The header bytes draw_bmp reads: up to the compression word.
constexpr uint32_t kHeaderBytes = 34;

}  // namespace

bool check_sky_picture(const uint8_t* b, uint32_t length, SkyPictureSize* size) {
  if (!b || length < kHeaderBytes || b[0] != 'B' || b[1] != 'M' || u16le(b + 26) != 1) return false;
  const uint32_t bits = u16le(b + 28), compression = u16le(b + 30);
  if (!((bits == 24 || bits == 32) && compression == 0) && !(bits == 16 && compression == 3)) return false;
  const uint32_t width = u16le(b + 18);
  const auto raw_height = static_cast<int16_t>(u16le(b + 22));
  // A negative height marks rows stored top down; -64 becomes 64. Widening before the negation
  // lets -32768 become 32768.
  const uint32_t height = raw_height < 0 ? 0u - static_cast<uint32_t>(static_cast<int32_t>(raw_height))
                                         : static_cast<uint32_t>(raw_height);
  if (width == 0 || height == 0) return false;
  // draw_bmp reads the pixel offset as 16 bits.
  const uint64_t offset = u16le(b + 10);
  // Rows are padded to four bytes: 5 pixels of 24 bits take 15 bytes, stored as 16. The 64-bit
  // type keeps the product below from overflowing.
  const uint64_t row_bytes = (uint64_t{width} * (bits / 8) + 3) & ~uint64_t{3};
  if (offset < kHeaderBytes || offset + row_bytes * height > length) return false;
  if (size) *size = {static_cast<int32_t>(width), static_cast<int32_t>(height)};
  return true;
}

}  // namespace zcore
