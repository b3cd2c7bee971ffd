// zgeo-tiles relief: level-9 JPEG tiles of the elevation layer's picture of
// the SRTM heights, north up, black where no height is known; neighbouring
// tiles are the two halves of one picture drawn across both, and over
// Monaco the sea lies flat before the relief behind the coast.
#include <gtest/gtest.h>

#include <algorithm>
#include <cmath>
#include <cstdio>
#include <cstdlib>
#include <filesystem>
#include <fstream>
#include <iterator>
#include <memory>
#include <string>
#include <utility>
#include <vector>

#include "common/memory/Mem.h"
#include "fixtures/ElevationArchiveWriter.h"
#include "osm2cdt/RoadNetwork.h"
#include "render/image/JpegDecoder.h"
#include "render/layers/relief/ElevationShading.h"
#include "render/tools/ToolRun.h"
#include "support/TempDir.h"
#include "tiles/ReliefTiles.h"
#include "tiles/TileSet.h"

namespace {

namespace fs = std::filesystem;
using zgeo_fixtures::Bytes;
using zgeo_test::TempDir;

const std::string kMonacoHgt = std::string(ZGEO_SHARED_DATA_DIR) + "/elevation/N43E007.hgt.zip";
constexpr double kTileDegrees = 360.0 / 512;  // a level-9 tile's side

// A decoded tile: side x side R, G, B bytes, top row first.
struct Picture {
  uint32_t width = 0, height = 0;
  std::vector<uint8_t> rgb;
  int grey(uint32_t x, uint32_t y) const { return rgb[(static_cast<size_t>(y) * width + x) * 3]; }
  // The mean of red, green and blue over a block of 5 x 5 pixels around (x, y).
  double mean(uint32_t x, uint32_t y) const {
    double sum = 0;
    for (uint32_t j = y - 2; j <= y + 2; ++j)
      for (uint32_t i = x - 2; i <= x + 2; ++i)
        for (int c = 0; c < 3; ++c) sum += rgb[(static_cast<size_t>(j) * width + i) * 3 + c];
    return sum / 75;
  }
};

Picture read_tile(const std::string& folder, uint32_t qnr) {
  std::ifstream in(folder + "/" + zgeo_tiles::tile_image_path({qnr, 0}), std::ios::binary);
  const Bytes jpeg((std::istreambuf_iterator<char>(in)), std::istreambuf_iterator<char>());
  Picture p;
  uint8_t* pixels = nullptr;
  if (zcore::decode_jpeg_image(jpeg.data(), static_cast<uint32_t>(jpeg.size()), 4, &pixels, &p.width, &p.height) == 0)
    p.rgb.assign(pixels, pixels + size_t{p.width} * p.height * 3);
  zcore::mem_free(&pixels);
  return p;
}

void write_bytes(const std::string& path, const Bytes& bytes) {
  std::ofstream out(path, std::ios::binary);
  out.write(reinterpret_cast<const char*>(bytes.data()), static_cast<std::streamsize>(bytes.size()));
}

// The shading's grey worked out in floating point for a sample whose
// eastern and northern neighbours lie a and b metres lower, c metres away:
// the light (-1, 1, 2) / sqrt(6) on the normal (a, b, c) / |(a, b, c)|.
double grey_by_hand(double a, double b, double c) {
  const double lit = (2 * c - a + b) / (std::sqrt(a * a + b * b + c * c) * std::sqrt(6.0));
  return std::clamp(lit, 0.0, 1.0) * 255;
}

// Runs zgeo-tiles relief over a box (degrees) into dir/relief; the
// qnrs of its level-9 tiles.
std::vector<uint32_t> relief(const std::string& hgt, const double box[4], const TempDir& dir) {
  char text[96];
  std::snprintf(text, sizeof text, "%.4f,%.4f,%.4f,%.4f", box[0], box[1], box[2], box[3]);
  const zgeo_test::ToolRun run = zgeo_test::run_tool(
      std::string(ZGEO_TILES_TOOL) + " relief --hgt " + hgt + " --bbox " + text + " --out " + dir.path("relief"), dir);
  EXPECT_EQ(run.exit_code, 0) << run.messages;
  return zgeo_tiles::tiles_in_box(box[0], box[1], box[2], box[3], 9);
}

// The pixel of a point in a level-9 tile whose south-west corner lies at
// (south, west).
struct TilePixels {
  double west, south;
  uint32_t column(double lon) const { return static_cast<uint32_t>((lon - west) / kTileDegrees * 256); }
  uint32_t row(double lat) const { return 255 - static_cast<uint32_t>((lat - south) / kTileDegrees * 256); }
};

}  // namespace

TEST(ReliefTool, NorthUpShadingWithMissingHeightsBlack) {
  // Cell 10-11 N, 10-11 E: flat at 0 up to 10.35 N, north of it a plane
  // rising 20 m per SRTM row (1/1200 degree) northwards.
  std::vector<int16_t> heights(1201 * 1201, 0);
  for (int row = 0; row < 780; ++row)
    for (int c = 0; c < 1201; ++c) heights[static_cast<size_t>(row) * 1201 + c] = static_cast<int16_t>((780 - row) * 20);
  TempDir dir;
  const std::string hgt = dir.path("N10E010.hgt.zip");
  write_bytes(hgt, zgeo_fixtures::write_hgt_zip("N10E010.hgt", 1201, heights));
  const double box[4] = {10.2, 10.2, 10.4, 10.4};
  const std::vector<uint32_t> tiles = relief(hgt, box, dir);
  ASSERT_EQ(tiles.size(), 1u);
  const Picture p = read_tile(dir.path("relief"), tiles[0]);
  ASSERT_EQ(p.width, 256u);
  ASSERT_EQ(p.height, 256u);
  // The level-9 tile 9.84375-10.546875 in both directions: its western and
  // southern strips lie outside the cell.
  const double west = 9.84375;
  const TilePixels at{west, west};
  // Samples 1/256 of the tile apart: metres east-west at the tile's middle
  // latitude (a sphere of 6,371 km).
  const double spacing = kTileDegrees / 256 * M_PI / 180 * 6371000 * std::cos((west + kTileDegrees / 2) * M_PI / 180);
  const double rise = 20 * 1200 * kTileDegrees / 256;  // metres per sample northwards
  const struct Case {
    const char* what;
    double lat, lon, grey;
  } cases[] = {
      {"flat", 10.2, 10.3, grey_by_hand(0, 0, spacing)},
      {"rising northwards, turned from the light", 10.48, 10.3, grey_by_hand(0, -rise, spacing)},
      {"west of the cell", 10.3, 9.92, 0},
      {"south of the cell", 9.92, 10.3, 0},
  };
  for (const Case& c : cases) EXPECT_NEAR(p.mean(at.column(c.lon), at.row(c.lat)), c.grey, 3.0) << c.what;
  EXPECT_LT(grey_by_hand(0, -rise, spacing), grey_by_hand(0, 0, spacing) - 20) << "the cases tell the slope apart";
}

TEST(ReliefTool, NeighbouringTilesAreHalvesOfOnePicture) {
  if (!fs::exists(kMonacoHgt)) GTEST_SKIP() << kMonacoHgt << " is absent";
  TempDir dir;
  // East of Monaco, across the tile border at 7.734375 E.
  const double box[4] = {7.70, 43.70, 7.76, 43.75};
  const std::vector<uint32_t> tiles = relief(kMonacoHgt, box, dir);
  ASSERT_EQ(tiles.size(), 2u);
  const std::string out = dir.path("relief");

  // The picture of one grid of 513 x 257 samples over both tiles.
  const std::vector<zgeo_tiles::HgtCell> cells = {zgeo_tiles::read_hgt_zip(kMonacoHgt)};
  const zcore::ElevationGrid west = zgeo_tiles::tile_heights(cells, tiles[0], 257);
  const zcore::ElevationGrid east = zgeo_tiles::tile_heights(cells, tiles[1], 257);
  zcore::ElevationGrid both;
  both.width = 513, both.height = 257;
  for (uint32_t r = 0; r < 257; ++r) {
    for (uint32_t c = 0; c < 513; ++c) both.heights.push_back(c < 256 ? west.at(r, c) : east.at(r, c - 256));
    EXPECT_EQ(west.at(r, 256), east.at(r, 0)) << "the tiles share their border samples";
  }
  const std::unique_ptr<zcore::BMCacheEntry> whole(
      zcore::shade_elevation_grid(both, zcore::elevation_sample_spacing_m(tiles[0], 257), 1, 0));
  ASSERT_TRUE(whole);
  const auto* words = reinterpret_cast<const uint32_t*>(whole->pixels);
  for (uint32_t half = 0; half < 2; ++half) {
    const Picture p = read_tile(out, tiles[half]);
    ASSERT_EQ(p.width, 256u);
    // The mean difference from the whole picture moved by (dx, dy) pixels,
    // over the pixels of the tile's column x (all columns when x < 0).
    auto difference = [&](int dx, int dy, int x_only) {
      double sum = 0;
      int n = 0;
      for (int y = 0; y < 256; ++y) {
        for (int x = 0; x < 256; ++x) {
          const int wx = static_cast<int>(half) * 256 + x + dx, wy = y + dy;
          if ((x_only >= 0 && x != x_only) || wx < 0 || wx >= 512 || wy < 0 || wy >= 256) continue;
          const int expected = static_cast<int>(words[static_cast<size_t>(wy) * 512 + static_cast<size_t>(wx)] & 0xFF);
          sum += std::abs(p.grey(static_cast<uint32_t>(x), static_cast<uint32_t>(y)) - expected);
          ++n;
        }
      }
      return sum / n;
    };
    // Relief of 220 m pixels is rough: JPEG leaves a mean difference of a
    // few levels, a tile one pixel off leaves several times more.
    const double aligned = difference(0, 0, -1);
    EXPECT_LT(aligned, 4.0) << "tile " << half;
    for (const auto& [dx, dy] : {std::pair{1, 0}, std::pair{-1, 0}, std::pair{0, 1}, std::pair{0, -1}})
      EXPECT_LT(aligned, difference(dx, dy, -1) / 2) << "tile " << half << " moved by " << dx << "," << dy;
    EXPECT_LT(difference(0, 0, half == 0 ? 255 : 0), 4.0) << "the column at the border of tile " << half;
  }
}

TEST(ReliefTool, MonacoSeaLiesFlatBeforeTheReliefBehindTheCoast) {
  if (!fs::exists(kMonacoHgt)) GTEST_SKIP() << kMonacoHgt << " is absent";
  TempDir dir;
  const double box[4] = {7.39, 43.72, 7.46, 43.76};
  const std::vector<uint32_t> tiles = relief(kMonacoHgt, box, dir);
  ASSERT_EQ(tiles.size(), 1u);
  const Picture p = read_tile(dir.path("relief"), tiles[0]);
  ASSERT_EQ(p.width, 256u);
  // The tile spans 7.03125-7.734375 E and 43.59375-44.296875 N.
  const TilePixels at{7.03125, 43.59375};
  // The range of greys in a block of 16 x 16 pixels whose south-west corner
  // lies at a point.
  auto range = [&](double lat, double lon) {
    int low = 255, high = 0;
    for (uint32_t y = at.row(lat) - 15; y <= at.row(lat); ++y) {
      for (uint32_t x = at.column(lon); x < at.column(lon) + 16; ++x) {
        low = std::min(low, p.grey(x, y));
        high = std::max(high, p.grey(x, y));
      }
    }
    return high - low;
  };
  EXPECT_NEAR(p.mean(at.column(7.45), at.row(43.66)), grey_by_hand(0, 0, 220), 3.0) << "the sea south of Monaco";
  EXPECT_LE(range(43.62, 7.45), 6) << "the sea is flat";
  EXPECT_GE(range(43.80, 7.40), 60) << "the mountains behind the coast";
  EXPECT_LT(p.mean(at.column(7.40), at.row(44.15)), 8.0) << "north of the cell no height is known";
}
