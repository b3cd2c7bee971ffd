/*
 * Turns an elevation archive held in memory into a height grid: the zip's comment gives the
 * dimensions, these fix the exact byte length demanded of the first file, and its byte pairs
 * become the heights.
 */
#include "render/layers/relief/ElevationArchive.h"

#include <cstdio>

#include "render/layers/relief/ZipMemoryReader.h"

namespace zcore {

bool read_elevation_archive(const uint8_t* data, uint32_t size, ElevationGrid& out) {
  out = {};
  ZipMemoryReader zip(data, size);
  if (!zip.is_open()) return false;
  const std::string comment = zip.comment();
  int width = 0, height = 0;
  if (std::sscanf(comment.c_str(), "width: %d, height: %d", &width, &height) != 2 || width <= 0 || height <= 0)
    return false;
  std::vector<uint8_t> bytes;
  if (!zip.read_first_file(static_cast<uint64_t>(width) * static_cast<uint64_t>(height) * 2, bytes)) return false;
  out.width = static_cast<uint32_t>(width);
  out.height = static_cast<uint32_t>(height);
  out.heights.resize(bytes.size() / 2);
  // Low byte first: 0x2C 0x01 gives 0x012C, 300, and 0x00 0x80 gives -32768, the missing mark.
  for (size_t i = 0; i < out.heights.size(); ++i)
    out.heights[i] = static_cast<int16_t>(bytes[2 * i] | bytes[2 * i + 1] << 8);
  return true;
}

}  // namespace zcore
