/*
 * Draws map tiles into a folder of JPEG files, and turns such folders into offline image packages.
 * For drawing, the renderer is centred on a tile and scaled until the tile is as high as its
 * image, and the frame is then cut at the projected corners. For packaging, the folder's paths are
 * read back into tile ids, and the images become single-tile packages or mosaics keyed by node and
 * package id. Both halves share tile_at and tile_image_path, so a tile is found again under the
 * name it was written to.
 */
#include "tiles/TileSet.h"

#include <algorithm>
#include <cmath>
#include <cstdlib>
#include <filesystem>
#include <fstream>
#include <cstdio>
#include <iterator>
#include <set>
#include <stdexcept>

#include "common/geometry/PackedGeoCoordinate.h"
#include "common/geometry/Qnr.h"
#include "common/geometry/QnrTile.h"
#include "fixtures/JpegWriter.h"
#include "fixtures/TilePackageWriter.h"
#include "common/memory/Mem.h"
#include "mapdata/store/GMapDataManager.h"
#include "osm2cdt/ImagePackages.h"
#include "render/GMapRenderer.h"
#include "render/MapFrame.h"
#include "render/image/JpegDecoder.h"
#include "render/layers/tiles/OfflineTilePackage.h"
#include "render/layers/tiles/TilePath.h"
#include "tiles/PartialFolder.h"

namespace zgeo_tiles {

namespace fs = std::filesystem;
using zgeo_fixtures::Bytes;

namespace {

// Equals the greatest side tile_side returns, so a tile centred in the frame fits whole; a larger
// tile side needs a larger frame.
constexpr int32_t kFrameSide = 512;

bool drawn_level(uint32_t level) { return level == 10 || level == 12 || level == 14 || level == 16 || level == 18; }

// The map rectangle of a tile: its corners top-left and bottom-right.
void tile_corners(TileId id, zcore::PackedGeoCoordinate* top_left, zcore::PackedGeoCoordinate* bottom_right) {
  // Rows count from the south, so y grows northwards and the top edge is bottom + h. Sub 6 (binary
  // 110) at depth 1 has column 6 & 1 = 0 and row (6 >> 1) & 1 = 1, which is the north-west quarter
  // of the node.
  zcore::QnrTile tile;
  tile.set_qnr(id.qnr);
  uint32_t left = tile.left, bottom = tile.bottom, w = 2 * tile.half_width, h = 2 * tile.half_height;
  if (const uint32_t depth = zcore::subtile_depth(id.sub)) {
    const uint32_t mask = (1u << depth) - 1;
    w >>= depth, h >>= depth;
    left += (id.sub & mask) * w;
    bottom += ((id.sub >> depth) & mask) * h;
  }
  *top_left = {left, bottom + h};
  *bottom_right = {left + w, bottom};
}

// The frame's pixels (0xAABBGGRR) inside the tile's corners, resampled
// bilinearly to side x side R, G, B bytes. Corners in 24.8 pixels.
std::vector<uint8_t> cut_tile(const zgeo_render::Image& frame, zcore::GfxPoint top_left, zcore::GfxPoint bottom_right,
                              uint32_t side) {
  std::vector<uint8_t> rgb(size_t{side} * side * 3);
  // The corners stay fractional, because a tile's edges need not fall on whole frame pixels.
  const double x0 = top_left.x / 256.0, y0 = top_left.y / 256.0;
  const double sx = (bottom_right.x - top_left.x) / 256.0 / side, sy = (bottom_right.y - top_left.y) / 256.0 / side;
  auto at = [&](int32_t x, int32_t y) {
    // Neighbours beyond the frame repeat its edge pixel. This happens when a tile fills the frame:
    // the sample position can then fall just outside the first or last pixel.
    x = std::clamp(x, 0, frame.width - 1), y = std::clamp(y, 0, frame.height - 1);
    return frame.pixels[static_cast<size_t>(y) * frame.width + x];
  };
  for (uint32_t j = 0; j < side; ++j) {
    // Samples lie at pixel centres: + 0.5 moves to the centre of the output pixel and - 0.5
    // returns to frame indices. With y0 = 128 and sy = 1, row 0 gives exactly 128, so the frame
    // row is copied without blur.
    const double fy = y0 + (j + 0.5) * sy - 0.5;
    // A plain cast would round towards zero. For fy = -0.25, floor gives -1 and a weight of 0.75;
    // the cast would give 0 and a negative weight.
    const int32_t iy = static_cast<int32_t>(std::floor(fy));
    const double ty = fy - iy;
    for (uint32_t i = 0; i < side; ++i) {
      const double fx = x0 + (i + 0.5) * sx - 0.5;
      const int32_t ix = static_cast<int32_t>(std::floor(fx));
      const double tx = fx - ix;
      // Order: upper left, upper right, lower left, lower right. The blend below relies on it,
      // mixing each pair by tx and the two rows by ty.
      const uint32_t p[4] = {at(ix, iy), at(ix + 1, iy), at(ix, iy + 1), at(ix + 1, iy + 1)};
      for (int c = 0; c < 3; ++c) {
        auto ch = [&](int k) { return static_cast<double>((p[k] >> (8 * c)) & 0xFF); };
        const double v = (ch(0) * (1 - tx) + ch(1) * tx) * (1 - ty) + (ch(2) * (1 - tx) + ch(3) * tx) * ty;
        rgb[(size_t{j} * side + i) * 3 + c] = static_cast<uint8_t>(std::lround(std::clamp(v, 0.0, 255.0)));
      }
    }
  }
  return rgb;
}

// A file that cannot be opened gives no bytes rather than an error; the caller in
// build_tile_packages takes empty as missing.
Bytes read_file(const fs::path& path) {
  std::ifstream in(path, std::ios::binary);
  return Bytes((std::istreambuf_iterator<char>(in)), std::istreambuf_iterator<char>());
}

// The width and height of a JPEG image that decodes, or false.
bool jpeg_size(const Bytes& b, uint32_t* w, uint32_t* h) {
  // Starts null because the buffer is released whatever the status; the pixels serve just to prove
  // that the image decodes.
  uint8_t* pixels = nullptr;
  const uint32_t status = zcore::decode_jpeg_image(b.data(), static_cast<uint32_t>(b.size()), 4, &pixels, w, h);
  zcore::mem_free(&pixels);
  return status == 0;
}

// The tiles of a level in the folder: files whose path is their tile path.
std::vector<TileId> folder_tiles(const std::string& tiles, uint32_t level) {
  // Room for two digits and the terminator: level 9 gives "09".
  char name[4];
  std::snprintf(name, sizeof name, "%02u", level);
  const fs::path dir = fs::path(tiles) / name;
  std::vector<TileId> out;
  if (!fs::is_directory(dir)) return out;
  for (const fs::directory_entry& e : fs::recursive_directory_iterator(dir)) {
    if (!e.is_regular_file() || e.path().extension() != ".jpg") continue;
    const fs::path rel = fs::relative(e.path(), tiles);
    std::vector<std::string> parts;
    for (const fs::path& p : rel) parts.push_back(p.string());
    // A tile path has exactly five parts: the level, two for x, two for y. Files at another depth
    // are passed over.
    if (parts.size() != 5) continue;
    parts[4] = fs::path(parts[4]).stem().string();
    uint32_t v[4];
    bool ok = true;
    for (int i = 0; i < 4; ++i) {
      char* end = nullptr;
      v[i] = static_cast<uint32_t>(std::strtoul(parts[i + 1].c_str(), &end, 16));
      // The whole part must be three characters that strtoul consumes to the end, which rejects
      // names such as "12g".
      ok &= parts[i + 1].size() == 3 && *end == '\0';
    }
    if (!ok) continue;
    // Each part holds 12 bits, so "001" and "002" join to 0x1002 = 4098.
    const TileId tile = tile_at(v[0] << 12 | v[1], v[2] << 12 | v[3], level);
    // Building the path again and comparing it drops names that parse but are not the tile's own,
    // such as "0x1", which strtoul also reads as 1.
    if (tile_image_path(tile) == rel.generic_string()) out.push_back(tile);
  }
  // Directory iteration has no set order; sorting makes the result repeatable.
  std::sort(out.begin(), out.end());
  return out;
}

}  // namespace

std::string tile_image_path(TileId tile) {
  std::string path;
  zcore::tile_path("", "jpg", tile.qnr, tile.sub, path);
  return path;
}

TileId tile_at(uint32_t x, uint32_t y, uint32_t level) {
  if (level <= 15) return {zcore::qnr_make(x, y, level), 0};
  const uint32_t depth = level - 15, mask = (1u << depth) - 1;
  // The low bits of x and y select the sub-tile and the rest the level-15 node. At level 16, x = 5
  // and y = 3 give node (2, 1) and sub 4 | 1 << 1 | 1 = 7. The leading 1 bit keeps sub-tile (0, 0)
  // apart from the whole node, whose sub is 0.
  return {zcore::qnr_make(x >> depth, y >> depth, 15), 1u << (2 * depth) | (y & mask) << depth | (x & mask)};
}

uint32_t tile_side(uint32_t level) { return level == 14 || level == 16 ? 512 : 256; }

std::vector<uint32_t> tiles_in_box(double west, double south, double east, double north, uint32_t level) {
  const auto low = zcore::PackedGeoCoordinate::from_packed(zcore::packed_from_degrees(south, west));
  const auto high = zcore::PackedGeoCoordinate::from_packed(zcore::packed_from_degrees(north, east));
  // Coordinates use 32 bits, so their top `level` bits are the tile's column and row: level 10
  // shifts by 22. Both ends are included, so a box inside one tile still yields that tile.
  const uint32_t shift = 32 - level;
  std::vector<uint32_t> out;
  for (uint32_t y = low.y >> shift; y <= high.y >> shift; ++y)
    for (uint32_t x = low.x >> shift; x <= high.x >> shift; ++x) out.push_back(zcore::qnr_make(x, y, level));
  return out;
}

namespace {

// The tiles of a level in the box; at levels 16 and 18 every sub-tile of
// the level-15 nodes that meet it, so that their mosaics are whole.
std::vector<TileId> tiles_to_draw(const ImageOptions& o, uint32_t level) {
  std::vector<TileId> out;
  if (level <= 15) {
    for (uint32_t qnr : tiles_in_box(o.west, o.south, o.east, o.north, level)) out.push_back({qnr, 0});
    return out;
  }
  // A node gives 2 x 2 tiles at level 16 and 8 x 8 at level 18, even where some of them lie
  // outside the box.
  const uint32_t depth = level - 15, n = 1u << depth;
  for (uint32_t node : tiles_in_box(o.west, o.south, o.east, o.north, 15)) {
    uint32_t x = 0, y = 0;
    zcore::qnr_split(node, x, y);
    for (uint32_t row = 0; row < n; ++row)
      for (uint32_t column = 0; column < n; ++column)
        out.push_back(tile_at((x << depth) + column, (y << depth) + row, level));
  }
  return out;
}

}  // namespace

uint32_t write_tile_images(const ImageOptions& o) {
  // All checks of the options come before the partial folder is started.
  if (o.levels.empty()) throw std::runtime_error("no levels given");
  for (uint32_t level : o.levels) {
    if (!drawn_level(level))
      throw std::runtime_error("level " + std::to_string(level) + " is none the image codes draw (10, 12, 14, 16, 18)");
  }
  if (fs::exists(o.out)) throw std::runtime_error(o.out + " exists already");
  zgeo_render::FrameOptions frame_options;
  frame_options.map = o.map;
  frame_options.resources = o.resources;
  frame_options.fonts = o.fonts;
  frame_options.width = frame_options.height = kFrameSide;
  frame_options.api_map_type = 1;
  // The centre and resolution set here just serve to open the frame; the loop replaces both for
  // each tile.
  frame_options.latitude = (o.south + o.north) / 2;
  frame_options.longitude = (o.west + o.east) / 2;
  frame_options.resolution = 0x100000;
  zgeo_render::MapFrame frame;
  std::string error;
  if (!frame.open(frame_options, &error)) throw std::runtime_error(error);
  // The box must meet the container's.
  const zcore::GGeoRect bounds = frame.manager().dataset_bounds(0);
  const auto low = zcore::PackedGeoCoordinate::from_packed(zcore::packed_from_degrees(o.south, o.west));
  const auto high = zcore::PackedGeoCoordinate::from_packed(zcore::packed_from_degrees(o.north, o.east));
  if (!zcore::wrapped_rects_intersect(low, {high.x - low.x, high.y - low.y}, {bounds.x, bounds.y},
                                      {bounds.width, bounds.height})) {
    throw std::runtime_error("the box lies outside the container " + o.map);
  }

  PartialFolder partial(o.out);
  zcore::GMapRenderer& r = frame.renderer();
  uint32_t written = 0;
  for (uint32_t level : o.levels) {
    const uint32_t side = tile_side(level);
    for (TileId id : tiles_to_draw(o, level)) {
      zcore::PackedGeoCoordinate tl, br;
      tile_corners(id, &tl, &br);
      // Adds half the span to the lower edge, since the sum of two 32-bit coordinates could
      // overflow.
      const zcore::PackedGeoCoordinate centre{tl.x + (br.x - tl.x) / 2, br.y + (tl.y - br.y) / 2};
      r.set_center(centre);
      // The tile's height becomes side pixels (its width is no more at any
      // latitude); the projection is linear in the resolution.
      const uint32_t first = side << level;
      // The first resolution is a guess used to measure the tile. If a 256-pixel tile projects to
      // 131072 units of 1/256 pixel instead of 65536, the guess is halved.
      r.set_resolution(first);
      r.refresh_projection();
      const int32_t probe = r.project_flat(br, 8).y - r.project_flat(tl, 8).y;
      // The measured height is the divisor below, so it must be positive.
      if (probe <= 0) throw std::runtime_error("cannot project level " + std::to_string(level));
      r.set_resolution(static_cast<uint32_t>(std::llround(first * (side * 256.0 / probe))));
      // Needed again after the resolution changes: the drawing and the corners passed to cut_tile
      // must use the same projection.
      r.refresh_projection();
      frame.draw();
      const std::vector<uint8_t> rgb = cut_tile(frame.image(), r.project_flat(tl, 8), r.project_flat(br, 8), side);
      const Bytes jpeg = zgeo_fixtures::write_jpeg(rgb.data(), side, side, 3, o.quality);
      partial.write(tile_image_path(id), jpeg);
      ++written;
    }
  }
  // Reached when all tiles are written; a throw before it leaves the removal to the destructor.
  partial.finish();
  return written;
}

std::map<std::pair<uint32_t, uint32_t>, Bytes> build_tile_packages(const std::string& tiles) {
  std::map<std::pair<uint32_t, uint32_t>, Bytes> out;
  auto image = [&](TileId tile, Bytes* bytes) {
    const fs::path path = fs::path(tiles) / tile_image_path(tile);
    if (!fs::is_regular_file(path)) return false;
    *bytes = read_file(path);
    return !bytes->empty();
  };
  // Single images: every tile of levels 9, 10, 12 and 14 in the folder.
  for (const auto& [level, id] :
       {std::pair{9u, 27u}, std::pair{10u, 34u}, std::pair{12u, 99u}, std::pair{14u, 98u}}) {
    for (TileId tile : folder_tiles(tiles, level)) {
      Bytes bytes;
      uint32_t w = 0, h = 0;
      // An image that is unreadable or too large for a single tile is skipped without an error.
      if (!image(tile, &bytes) || !jpeg_size(bytes, &w, &h) || w >= zcore::kMosaicMinSide || h >= zcore::kMosaicMinSide)
        continue;
      out[{tile.qnr, id}] = zgeo_fixtures::write_single_tile_package(w, h, bytes);
    }
  }
  // Mosaics of the level-15 nodes whose sub-tiles are all there.
  std::set<uint32_t> nodes;
  // A node seen at either level is tried for both mosaics below; the one without tiles fails at
  // its first image.
  for (uint32_t level : {16u, 18u})
    for (TileId tile : folder_tiles(tiles, level)) nodes.insert(tile.qnr);
  for (uint32_t node : nodes) {
    uint32_t nx = 0, ny = 0;
    zcore::qnr_split(node, nx, ny);
    // Depth 3 takes 64 tiles of level 18, depth 1 takes 4 of level 16.
    for (const auto& [depth, id] : {std::pair{3u, 96u}, std::pair{1u, 97u}}) {
      const uint32_t n = 1u << depth, level = 15 + depth;
      std::vector<Bytes> images(size_t{n} * n);
      uint32_t side = 0;
      bool whole = true;
      // images[row x n + column] with row 0 the northern row.
      for (uint32_t row = 0; row < n && whole; ++row) {
        for (uint32_t column = 0; column < n && whole; ++column) {
          // The mosaic counts rows from the north and tile_at from the south, hence the flip: with
          // n = 8, row 0 reads tile row 7.
          const TileId tile = tile_at((nx << depth) + column, (ny << depth) + (n - 1 - row), level);
          Bytes& bytes = images[size_t{row} * n + column];
          uint32_t w = 0, h = 0;
          // The first image sets the side, and the others must be square and match it. One failure
          // ends both loops.
          whole = image(tile, &bytes) && jpeg_size(bytes, &w, &h) && w == h && (side == 0 || side == w);
          side = w;
        }
      }
      // The total side is bounded too: 8 tiles of 256 make 2048, while 8 of 512 make 4096 and are
      // left out.
      if (whole && side * n >= zcore::kMosaicMinSide && side * n < 4096)
        out[{node, id}] = zgeo_fixtures::write_mosaic_package(side, n, n, images);
    }
  }
  return out;
}

uint32_t write_tile_packages(const PackageOptions& o) {
  if (o.tiles.empty()) throw std::runtime_error("no tile folder given");
  std::map<std::pair<uint32_t, uint32_t>, Bytes> packages;
  for (const std::string& folder : o.tiles) {
    if (!fs::is_directory(folder)) throw std::runtime_error("no tile folder " + folder);
    for (auto& [key, body] : build_tile_packages(folder)) {
      char qnr[16];
      std::snprintf(qnr, sizeof qnr, "%08X", key.first);
      // emplace refuses a key already present, so a clash between folders is reported instead of
      // one package silently replacing the other.
      if (!packages.emplace(key, std::move(body)).second)
        throw std::runtime_error("package " + std::to_string(key.second) + " of node " + qnr +
                                 " comes from two tile folders");
    }
  }
  if (packages.empty()) throw std::runtime_error("no tile of levels 9, 10, 12, 14, 16 or 18 in the tile folders");
  // Writing waits until all folders are read and merged, so the errors above occur before any
  // output.
  zgeo_osm::write_image_package_folder(o.out, packages);
  return static_cast<uint32_t>(packages.size());
}

}  // namespace zgeo_tiles
