// Image-tile packages of the map data: single images, "MIMG" mosaics (bottom
// row stored first) and packages whose header or lengths do not fit.
#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "fixtures/BitWriter.h"
#include "fixtures/TilePackageWriter.h"
#include "render/layers/tiles/OfflineTilePackage.h"

using namespace zcore;
using zgeo_fixtures::Bytes;

namespace {

Bytes image(const std::string& text) { return Bytes(text.begin(), text.end()); }

std::string located(const Bytes& package, uint32_t sub) {
  OfflineTileImage img;
  if (!locate_offline_tile(package.data(), static_cast<uint32_t>(package.size()), sub, img)) return "none";
  return std::string(img.data, img.data + img.size);
}

// A 4 x 2 mosaic of 512-pixel tiles whose images name their column and
// picture row (r0 the top).
Bytes mosaic_4x2() {
  std::vector<Bytes> images;
  for (uint32_t row = 0; row < 2; ++row)
    for (uint32_t column = 0; column < 4; ++column)
      images.push_back(image("c" + std::to_string(column) + "r" + std::to_string(row)));
  return zgeo_fixtures::write_mosaic_package(512, 4, 2, images);
}

}  // namespace

TEST(OfflineTilePackage, SubIndexDepth) {
  struct Case {
    uint32_t sub, depth;
  } cases[] = {{0, 0}, {1, 0}, {2, 0}, {4, 1}, {6, 1}, {7, 1}, {8, 0}, {16, 2}, {0x47, 3}, {1u << 16, 8},
               {1u << 18, 0}};
  for (const Case& c : cases) EXPECT_EQ(subtile_depth(c.sub), c.depth) << c.sub;
}

TEST(OfflineTilePackage, SingleImageAnswersEverySubIndex) {
  const Bytes package = zgeo_fixtures::write_single_tile_package(256, 256, image("whole"));
  for (uint32_t sub : {0u, 2u, 5u, 0x47u}) EXPECT_EQ(located(package, sub), "whole") << sub;
  // Wide but not tall enough for a mosaic.
  EXPECT_EQ(located(zgeo_fixtures::write_single_tile_package(2048, 512, image("strip")), 5), "strip");
}

TEST(OfflineTilePackage, MosaicSubTileIsCutFromItsImage) {
  const Bytes package = mosaic_4x2();
  struct Case {
    uint32_t sub;
    const char* want;
  } cases[] = {
      // Depth 2 sub-indexes 1 << 4 | row << 2 | column, rows from the south:
      // sub-index row 0 is the picture's bottom row (r1).
      {16 | 0 << 2 | 0, "c0r1"}, {16 | 0 << 2 | 3, "c3r1"}, {16 | 1 << 2 | 0, "c0r0"},
      {16 | 1 << 2 | 2, "c2r0"},
      {16 | 2 << 2 | 0, "none"},  // row outside the mosaic
      {0, "none"},                // a mosaic has no whole image
      // Another depth names other ground: a depth-1 quarter is not one of
      // the depth-2 images.
      {4 | 1 << 1 | 1, "none"},
      {64 | 1 << 3 | 1, "none"},
  };
  for (const Case& c : cases) EXPECT_EQ(located(package, c.sub), c.want) << c.sub;
  // The bottom row is stored first: its images come right after the lengths.
  const std::string bytes(package.begin(), package.end());
  EXPECT_LT(bytes.find("c0r1"), bytes.find("c0r0"));
}

// A mosaic answers the sub-indexes of its own depth only: 2 x 2 at depth 1,
// 8 x 8 at depth 3, whatever their column and row.
TEST(OfflineTilePackage, MosaicAnswersItsOwnDepthOnly) {
  const auto square = [](uint32_t side, uint32_t tile) {
    std::vector<Bytes> images;
    for (uint32_t row = 0; row < side; ++row)
      for (uint32_t column = 0; column < side; ++column)
        images.push_back(image("c" + std::to_string(column) + "r" + std::to_string(row)));
    return zgeo_fixtures::write_mosaic_package(tile, side, side, images);
  };
  const Bytes two = square(2, 512), eight = square(8, 128);
  struct Case {
    const Bytes* package;
    uint32_t sub;
    const char* want;
  } cases[] = {
      {&two, 4 | 0 << 1 | 1, "c1r1"},      // depth 1, south row
      {&two, 64 | 0 << 3 | 1, "none"},     // depth 3 of a 2 x 2 mosaic
      {&two, 16 | 1 << 2 | 1, "none"},     // depth 2
      {&eight, 64 | 7 << 3 | 5, "c5r0"},   // depth 3, north row
      {&eight, 4 | 1 << 1 | 1, "none"},    // depth 1 of an 8 x 8 mosaic
      {&eight, 256 | 0 << 4 | 0, "none"},  // depth 4
  };
  for (const Case& c : cases) EXPECT_EQ(located(*c.package, c.sub), c.want) << c.sub;
}

TEST(OfflineTilePackage, HostileMosaicsGiveNoTile) {
  // Header fields written by hand: width, height, magic, size, columns, rows,
  // the lengths, and then the image bytes.
  auto make = [](uint32_t w, uint32_t h, const char* magic, uint32_t tile, uint32_t cols, uint32_t rows,
                 std::vector<uint32_t> lengths, size_t body) {
    zgeo_fixtures::BitWriter bw;
    bw.write_bits(w, 12);
    bw.write_bits(h, 12);
    for (int i = 0; i < 4; ++i) bw.write_bits(static_cast<uint8_t>(magic[i]), 8);
    bw.write_bits(tile, 16);
    bw.write_bits(cols, 8);
    bw.write_bits(rows, 8);
    for (uint32_t n : lengths) bw.write_bits(n, 18);
    bw.pad_to_byte();
    Bytes out = bw.bytes();
    out.resize(out.size() + body, 'x');
    return out;
  };
  const std::vector<uint32_t> four = {3, 3, 3, 3};
  struct Case {
    const char* what;
    Bytes package;
  } cases[] = {
      {"sound", make(1024, 1024, "MIMG", 512, 2, 2, four, 12)},
      {"bad magic", make(1024, 1024, "MIMH", 512, 2, 2, four, 12)},
      {"tile size 0", make(1024, 1024, "MIMG", 0, 2, 2, four, 12)},
      {"size not dividing", make(1024, 1024, "MIMG", 300, 2, 2, four, 12)},
      {"columns disagree", make(1024, 1024, "MIMG", 512, 1, 2, {3, 3}, 6)},
      {"lengths past the end", make(1024, 1024, "MIMG", 512, 2, 2, {3, 3, 3, 0x3FFFF}, 12)},
      {"images cut", make(1024, 1024, "MIMG", 512, 2, 2, four, 11)},
      {"lengths cut", make(1024, 1024, "MIMG", 512, 2, 2, {3, 3}, 0)},
  };
  for (const Case& c : cases) EXPECT_EQ(located(c.package, 4) != "none", std::string(c.what) == "sound") << c.what;
  EXPECT_EQ(located(Bytes{0x00, 0x01}, 0), "none");
  EXPECT_EQ(located(zgeo_fixtures::write_single_tile_package(16, 16, {}), 0), "none");
}
