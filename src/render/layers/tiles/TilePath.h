#pragma once
// Tile keys, their paths on an image-tile host and the sub-tiles of a node
// that meet the view.
#include <cstdint>
#include <string>
#include <vector>

namespace zcore {

// A rectangle in map units; overlap is tested with unsigned differences, so
// rectangles across the coordinate wrap meet as they should.
struct TileRect {
  uint32_t x = 0, y = 0, width = 0, height = 0;
};

// The sub-indexes 1 << 2L | row << L | column of the 2^L x 2^L sub-tiles of
// node (each node size >> L wide, counted from the node's corner) that
// overlap view, appended to out: 0, or 2 when depth is above 8.
uint32_t enumerate_subtiles(const TileRect& view, const TileRect& node, uint32_t depth, std::vector<uint32_t>& out);

// The value a host pattern's field takes for a tile: the node's level-6
// ancestor (or first level-6 descendant) qnr >> 1, masked with 0x7FFFF7FF.
uint32_t tile_host_number(uint32_t qnr);

// base with its one field ("%x", "%X", "%d", optionally with zero fill and
// width, e.g. "%03x") replaced by value; "%%" stands for "%". Any other use
// of "%" is kept as it is.
std::string format_host_pattern(const std::string& base, uint32_t value);

// base (formatted with tile_host_number when it holds a "%"), then
// "LL/XXX/XXX/YYY/YYY.ext": the level, column and row of the tile (moved
// depth levels down by the sub-index), column and row in two 12-bit halves
// of upper-case hexadecimal.
void tile_path(const std::string& base, const std::string& extension, uint32_t qnr, uint32_t sub, std::string& out);

// The fade alpha of image tiles at a renderer scale: 255 at 9,984 and below,
// 0 at 262,144 and above, linear between.
uint32_t tile_fade_alpha(uint32_t scale);

// The disk-cache suffix of an image tile: "_s.cdt" for sub 0, else
// "_%x_s.cdt" with the sub-index in lower-case hexadecimal.
std::u16string tile_file_suffix(uint32_t sub);

// Keys of tiles (qnr, sub).
struct TileKey {
  uint32_t qnr = 0;
  uint32_t sub = 0;
  bool operator==(const TileKey&) const = default;
};

// Records an absent tile: when the list holds more than 256 keys, its 128
// oldest go first.
void record_missing_tile(std::vector<TileKey>& missing, TileKey key);

}  // namespace zcore
