// zgeo-tiles elevation: archives made from the SRTM heights over Monaco,
// read back through the layer's own archive reader, voids kept, and the
// refusals of truncated or foreign height files (by zgeo-tiles relief too),
// which leave no folder.
#include <gtest/gtest.h>

#include <algorithm>
#include <cmath>
#include <filesystem>
#include <fstream>
#include <iterator>
#include <string>

#include "common/geometry/Qnr.h"
#include "common/geometry/QnrTile.h"
#include "fixtures/ElevationArchiveWriter.h"
#include "render/layers/relief/ElevationArchive.h"
#include "render/layers/tiles/TilePath.h"
#include "render/tools/ToolRun.h"
#include "support/TempDir.h"
#include "tiles/ElevationTiles.h"
#include "tiles/TileSet.h"

namespace {

namespace fs = std::filesystem;
using zgeo_fixtures::Bytes;
using zgeo_test::TempDir;

// Checks zgeo-tiles elevation from both ends: height files go in, tile archives come out, and
// their samples are compared with values worked out here from the source heights. The Monaco test
// needs the shared height file and is skipped without it; the others build their own cells in a
// temporary folder. Two tests run the tool as a program, while the void test calls the tile writer
// directly. Within a test the height file must be on disk before the tiles are written, and the
// tiles before archive_of reads them.
const std::string kMonacoHgt = std::string(ZGEO_SHARED_DATA_DIR) + "/elevation/N43E007.hgt.zip";

// A file that cannot be opened gives an empty vector and no error, so a missing archive shows up
// only when its bytes are parsed.
Bytes read_bytes(const std::string& path) {
  std::ifstream in(path, std::ios::binary);
  return Bytes((std::istreambuf_iterator<char>(in)), std::istreambuf_iterator<char>());
}

// Replaces an existing file; the stream closes on return, so a tool started afterwards finds the
// bytes on disk.
void write_bytes(const std::string& path, const Bytes& bytes) {
  std::ofstream out(path, std::ios::binary);
  out.write(reinterpret_cast<const char*>(bytes.data()), static_cast<std::streamsize>(bytes.size()));
}

// A failed read is recorded by EXPECT and the grid returned regardless, because ASSERT cannot be
// used in a function that returns a value. Callers that index the grid check its size first.
zcore::ElevationGrid archive_of(const std::string& folder, uint32_t qnr) {
  std::string path;
  zcore::tile_path(folder + "/", "zip", qnr, 0, path);
  const Bytes bytes = read_bytes(path);
  zcore::ElevationGrid grid;
  EXPECT_TRUE(zcore::read_elevation_archive(bytes.data(), static_cast<uint32_t>(bytes.size()), grid)) << path;
  return grid;
}

// The degrees of a packed map point.
void degrees(uint32_t x, uint32_t y, double& lon, double& lat) {
  // A full turn is 2^32 units on both axes: x = 2^31 is longitude 0, y = 2^30 the equator and y =
  // 2^31 the north pole.
  lon = x * (360.0 / 4294967296.0) - 180.0;
  lat = y * (360.0 / 4294967296.0) - 90.0;
}

// The SRTM height at a point, interpolated by hand between its four samples
// (rows from the north, 1200 steps per degree).
double srtm_height(const zgeo_tiles::HgtCell& cell, double lat, double lon) {
  // In the cell with south 43, latitude 43.75 gives fy = 0.25 * 1200 = 300, counted down from the
  // north. The next row and column are read too, so the point must lie north of the southern edge
  // and west of the eastern one.
  const double fy = (cell.south + 1 - lat) * 1200, fx = (lon - cell.west) * 1200;
  const int x0 = static_cast<int>(fx), y0 = static_cast<int>(fy);
  const auto at = [&](int y, int x) { return static_cast<double>(cell.heights[static_cast<size_t>(y) * 1201 + x]); };
  const double tx = fx - x0, ty = fy - y0;
  const double north = at(y0, x0) * (1 - tx) + at(y0, x0 + 1) * tx;
  const double south = at(y0 + 1, x0) * (1 - tx) + at(y0 + 1, x0 + 1) * tx;
  return north * (1 - ty) + south * ty;
}

}  // namespace

TEST(ElevationTool, MonacoArchivesHoldTheHeightsAtTheirCorners) {
  if (!fs::exists(kMonacoHgt)) GTEST_SKIP() << kMonacoHgt << " is absent";
  TempDir dir;
  const std::string out = dir.path("dem");
  const zgeo_test::ToolRun run = zgeo_test::run_tool(
      std::string(ZGEO_TILES_TOOL) + " elevation --hgt " + kMonacoHgt + " --bbox 7.39,43.72,7.46,43.76 --out " + out,
      dir);
  ASSERT_EQ(run.exit_code, 0) << run.messages;
  const zgeo_tiles::HgtCell cell = zgeo_tiles::read_hgt_zip(kMonacoHgt);
  // A level-8 tile is 360 / 256 = 1.40625 degrees wide, more than the one-degree cell, so some of
  // its corners must come out as missing. The finer levels test corners closer to the coast.
  for (uint32_t level : {8u, 11u, 12u}) {
    const std::vector<uint32_t> tiles = zgeo_tiles::tiles_in_box(7.39, 43.72, 7.46, 43.76, level);
    // An empty list would let the loop below pass without a single check.
    ASSERT_FALSE(tiles.empty()) << level;
    for (uint32_t qnr : tiles) {
      const zcore::ElevationGrid grid = archive_of(out, qnr);
      ASSERT_EQ(grid.width, zgeo_tiles::kElevationSamples);
      ASSERT_EQ(grid.height, zgeo_tiles::kElevationSamples);
      zcore::QnrTile tile;
      tile.set_qnr(qnr);
      // Held in 64 bits so that neither the doubling nor the sums with the tile's left and bottom
      // edges can overflow.
      const uint64_t w = 2ull * tile.half_width, h = 2ull * tile.half_height;
      // The last sample lies on the tile's far edge, not one step short of it, which is why it is
      // compared at left + w and bottom + h.
      const uint32_t last = grid.width - 1;
      // Row 0 is the southern edge, column 0 the western edge.
      const struct Corner {
        uint32_t row, column;
        uint64_t x, y;
      } corners[] = {{0, 0, tile.left, tile.bottom},
                     {0, last, tile.left + w, tile.bottom},
                     {last, 0, tile.left, tile.bottom + h},
                     {last, last, tile.left + w, tile.bottom + h}};
      for (const Corner& c : corners) {
        double lon = 0, lat = 0;
        degrees(static_cast<uint32_t>(c.x), static_cast<uint32_t>(c.y), lon, lat);
        const int16_t sample = grid.at(c.row, c.column);
        if (lat < 43 || lat > 44 || lon < 7 || lon > 8) {
          EXPECT_EQ(sample, zcore::kMissingHeight) << "outside the cell";
          continue;
        }
        // Samples are whole metres, so rounding alone may cost 0.5; the rest leaves room for
        // floating-point error.
        EXPECT_NEAR(sample, srtm_height(cell, lat, lon), 0.51) << level << " " << c.row << "," << c.column;
      }
    }
  }
  // Behind the coast the land rises to some hundreds of metres; the sea
  // lies at 0.
  int16_t highest = -32768, lowest = 32767;
  for (uint32_t qnr : zgeo_tiles::tiles_in_box(7.39, 43.72, 7.46, 43.76, 12)) {
    for (int16_t e : archive_of(out, qnr).heights) {
      // The missing marker is no height and must not count as an extreme.
      if (e == zcore::kMissingHeight) continue;
      highest = std::max(highest, e);
      lowest = std::min(lowest, e);
    }
  }
  EXPECT_GT(highest, 400);
  EXPECT_LE(lowest, 0);
}

TEST(ElevationTool, VoidsStayMissing) {
  TempDir dir;
  std::vector<int16_t> heights(1201 * 1201, 250);
  // A void block in the cell's north-west corner (rows from the north).
  for (int r = 0; r < 600; ++r)
    for (int c = 0; c < 600; ++c) heights[static_cast<size_t>(r) * 1201 + c] = -32768;
  const std::string hgt = dir.path("N10E010.hgt.zip");
  write_bytes(hgt, zgeo_fixtures::write_hgt_zip("N10E010.hgt", 1201, heights));
  zgeo_tiles::ElevationOptions options;
  options.hgt = {hgt};
  // The box lies inside the void block, which covers about 10 to 10.5 E and 10.5 to 11 N.
  options.west = 10.1, options.south = 10.7, options.east = 10.2, options.north = 10.8;
  options.out = dir.path("dem");
  ASSERT_GT(zgeo_tiles::write_elevation_tiles(options), 0u);
  const uint32_t qnr = zgeo_tiles::tiles_in_box(10.1, 10.7, 10.2, 10.8, 12).front();
  const zcore::ElevationGrid grid = archive_of(options.out, qnr);
  ASSERT_EQ(grid.width, zgeo_tiles::kElevationSamples);
  size_t voids = 0, known = 0;
  for (int16_t e : grid.heights) {
    voids += e == zcore::kMissingHeight;
    known += e == 250;
  }
  // Each sample must be one of the two input values; a blend such as (-32768 + 250) / 2 = -16259
  // would count as neither and leave the sum short.
  EXPECT_EQ(voids + known, grid.heights.size()) << "no value between a void and its neighbours";
  EXPECT_GT(voids, 0u);
}

TEST(ElevationTool, TruncatedOrForeignHeightFilesAreRefused) {
  TempDir dir;
  // A complete, valid archive, so the foreign-name case can fail only for its name. The truncated
  // case keeps the first third and loses the zip directory, which stands at the end.
  const Bytes whole = zgeo_fixtures::write_hgt_zip("N10E010.hgt", 1201, std::vector<int16_t>(1201 * 1201, 7));
  const struct Case {
    const char* what;
    // Both the name the file gets on disk and the text the tool's message must contain.
    const char* name;
    Bytes bytes;
  } cases[] = {
      {"truncated", "N10E010.hgt.zip", Bytes(whole.begin(), whole.begin() + static_cast<long>(whole.size() / 3))},
      {"not a zip", "N10E010.hgt.zip", Bytes(5000, 0x41)},
      {"wrong grid", "N10E010.hgt.zip", zgeo_fixtures::write_hgt_zip("N10E010.hgt", 3601, std::vector<int16_t>(100, 1))},
      {"foreign name", "monaco.zip", whole},
  };
  // The elevation archives and the relief tiles read the heights alike.
  for (const std::string command : {"elevation", "relief"}) {
    for (const Case& c : cases) {
      const std::string hgt = dir.path(c.name);
      write_bytes(hgt, c.bytes);
      // The same folder serves each case and both commands, so one left behind would also fail the
      // runs after it.
      const std::string out = dir.path("dem");
      const zgeo_test::ToolRun run = zgeo_test::run_tool(
          std::string(ZGEO_TILES_TOOL) + " " + command + " --hgt " + hgt + " --bbox 10.1,10.1,10.2,10.2 --out " + out,
          dir);
      EXPECT_NE(run.exit_code, 0) << command << ": " << c.what;
      EXPECT_NE(run.messages.find(c.name), std::string::npos) << command << ": " << c.what << ": " << run.messages;
      EXPECT_FALSE(fs::exists(out)) << command << ": " << c.what;
      EXPECT_FALSE(fs::exists(out + ".partial")) << command << ": " << c.what;
      fs::remove(hgt);
    }
  }
}
