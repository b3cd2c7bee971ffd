#pragma once
// Elevation tile archives: a zip whose global comment reads
// "width: W, height: H" and whose first file holds W x H signed 16-bit
// little-endian heights in metres, row by row from the tile's southern edge,
// each row from its western edge; -32768 marks a missing height. The archive
// is read from memory.
#include <cstddef>
#include <cstdint>
#include <vector>

namespace zcore {

constexpr int16_t kMissingHeight = -32768;

struct ElevationGrid {
  uint32_t width = 0;
  uint32_t height = 0;
  std::vector<int16_t> heights;  // row-major, first row south

  int16_t at(uint32_t row, uint32_t column) const { return heights[static_cast<size_t>(row) * width + column]; }
};

// The grid of an archive; false (and an empty grid) when the bytes are no
// zip, the comment does not read "width: %d, height: %d" with both values
// non-zero, or the first file does not hold exactly width x height heights.
bool read_elevation_archive(const uint8_t* data, uint32_t size, ElevationGrid& out);

}  // namespace zcore
