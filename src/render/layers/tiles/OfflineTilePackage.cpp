#include "render/layers/tiles/OfflineTilePackage.h"

#include <algorithm>
#include <bit>

#include "common/coding/GBitReader.h"

namespace zcore {

uint32_t subtile_depth(uint32_t sub) {
  if (sub < 4) return 0;
  const uint32_t top = static_cast<uint32_t>(std::bit_width(sub)) - 1;
  if (top & 1) return 0;
  const uint32_t depth = top / 2;
  return depth <= 8 ? depth : 0;
}

bool locate_offline_tile(const uint8_t* data, uint32_t size, uint32_t sub, OfflineTileImage& out) {
  out = {};
  GBitReader in(data, size);
  const uint32_t width = in.read_bits(12);
  const uint32_t height = in.read_bits(12);
  if (in.overrun()) return false;
  if (width < kMosaicMinSide || height < kMosaicMinSide) {
    if (size <= 3) return false;
    out = {data + 3, size - 3};
    return true;
  }
  const uint32_t depth = subtile_depth(sub);
  if (depth == 0) return false;
  const uint32_t column = sub & ((1u << depth) - 1);
  const uint32_t row = (sub >> depth) & ((1u << depth) - 1);

  if (in.read_bits(32) != (uint32_t{'M'} | uint32_t{'I'} << 8 | uint32_t{'M'} << 16 | uint32_t{'G'} << 24))
    return false;
  const uint32_t tile = in.read_bits(16);
  const uint32_t columns = in.read_bits(8);
  const uint32_t rows = in.read_bits(8);
  if (in.overrun() || tile == 0 || width % tile || height % tile || columns * tile != width ||
      rows * tile != height)
    return false;
  // A mosaic holds the sub-tiles of one depth: a sub-index of another depth
  // names a different piece of ground, which it has no image of.
  if (static_cast<uint32_t>(std::bit_width(std::max(columns, rows) - 1)) != depth) return false;
  if (column >= columns || row >= rows) return false;
  const uint32_t count = columns * rows;
  if (in.remaining_bits() < uint64_t{count} * 18) return false;
  // Sub-index rows count from the south; the picture's rows from the top
  // (row R - row - 1), stored from the bottom row up.
  const uint32_t wanted = row * columns + column;
  uint64_t offset = 0;
  uint32_t length = 0;
  uint64_t total = 0;
  for (uint32_t i = 0; i < count; ++i) {
    const uint32_t n = in.read_bits(18);
    if (i < wanted) offset += n;
    if (i == wanted) length = n;
    total += n;
  }
  const uint64_t start = (in.position() + 7) / 8;
  if (start + total > size || length == 0) return false;
  out = {data + start + offset, length};
  return true;
}

}  // namespace zcore
