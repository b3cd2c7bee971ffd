#pragma once
// zgeo-tiles: image tiles drawn by the renderer from a converted container,
// in the tile path layout of the image-tile host, and the offline image
// packages made from such a folder.
#include <cstdint>
#include <map>
#include <string>
#include <utility>
#include <vector>

#include "fixtures/FixtureBytes.h"

namespace zgeo_tiles {

struct ImageOptions {
  std::string map;
  std::string resources;
  std::string fonts;
  double west = 0, south = 0, east = 0, north = 0;
  std::vector<uint32_t> levels;  // 10, 12 and 14; 16 and 18 as sub-tiles of level-15 nodes
  std::string out;
  int quality = 88;
};

struct PackageOptions {
  std::vector<std::string> tiles;  // folders written by write_tile_images or write_relief_tiles
  std::string out;
};

// The side in pixels of the square tiles of a level: 512 at levels 14 and
// 16 (a level-15 node's 2 x 2 mosaic of level-16 tiles then reaches the
// mosaic size, and level-14 tiles are drawn up to some 600 pixels high),
// else 256.
uint32_t tile_side(uint32_t level);

// A tile: a node (sub 0), or the sub-tile sub = 1 << 2L | row << L | column
// of a level-15 node (levels 16 to 23; qnrs end at level 15).
struct TileId {
  uint32_t qnr = 0;
  uint32_t sub = 0;
  auto operator<=>(const TileId&) const = default;
};

// The tile's JPEG file below a tile folder: its tile path
// "LL/XXX/XXX/YYY/YYY.jpg".
std::string tile_image_path(TileId tile);

// The tile at column x and row y (from the south) of a level.
TileId tile_at(uint32_t x, uint32_t y, uint32_t level);

// The qnrs of the tiles of a level (up to 15) that meet the box (degrees),
// row by row.
std::vector<uint32_t> tiles_in_box(double west, double south, double east, double north, uint32_t level);

// Draws each tile of the levels that meets the box (at levels 16 and 18:
// every sub-tile of the level-15 nodes that meet it) in map type 0, north
// up, at its own extent, and writes it as JPEG at its tile path below options.out (a folder that
// must not exist yet). Returns the number of tiles; throws
// std::runtime_error with a message when an input is missing, the box lies
// outside the container or a level is not one the image codes draw, and
// then leaves no folder behind.
uint32_t write_tile_images(const ImageOptions& options);

// The offline image packages of a tile folder, by (qnr, package id):
// single images of level-9 (27, the relief), level-10 (34), level-12 (99)
// and level-14 (98) tiles;
// "MIMG" mosaics of the level-15 nodes from their 8 x 8 level-18 tiles (96)
// and their 2 x 2 level-16 tiles (97), each whole. A mosaic with a tile
// missing is left out.
std::map<std::pair<uint32_t, uint32_t>, zgeo_fixtures::Bytes> build_tile_packages(const std::string& tiles);

// Writes the packages of the tile folders (build_tile_packages of each) as
// one package folder (zgeo_osm::write_image_package_folder) at options.out;
// throws std::runtime_error with a message (and leaves no folder) when a
// tile folder is missing, none holds a tile, or two give the same package.
// Returns the number of packages.
uint32_t write_tile_packages(const PackageOptions& options);

}  // namespace zgeo_tiles
