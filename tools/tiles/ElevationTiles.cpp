/*
 * Turns SRTM height files into one elevation archive per map tile. Whole cells are loaded into
 * memory first; each tile then becomes a grid of points, converted to degrees and interpolated
 * from the cell that covers them. The archives collect in a PartialFolder, which gets its final
 * name only after the last one is written.
 */
#include "tiles/ElevationTiles.h"

#include <cmath>
#include <cstdio>
#include <filesystem>
#include <fstream>
#include <iterator>
#include <stdexcept>

#include "common/geometry/QnrTile.h"
#include "fixtures/ElevationArchiveWriter.h"
#include "osm2cdt/RoadNetwork.h"
#include "render/layers/relief/ZipMemoryReader.h"
#include "render/layers/tiles/TilePath.h"
#include "tiles/PartialFolder.h"
#include "tiles/TileSet.h"

namespace zgeo_tiles {

namespace {

// Equals the bytes 80 00 of a height file, so voids in the input and points without data look the
// same to callers.
constexpr int16_t kVoid = -32768;

// Sets south and west only when the whole name fits: N49E011.hgt.zip gives 49 and 11,
// S05W070.hgt.zip gives -5 and -70.
bool parse_cell_name(const std::string& name, int& south, int& west) {
  char ns = 0, ew = 0;
  int lat = 0, lon = 0, used = 0;
  // %n is not counted in the result of sscanf, hence 4. Requiring 7 characters read rejects short
  // numbers such as N5E11, and makes the substr(7) below valid.
  if (std::sscanf(name.c_str(), "%c%2d%c%3d%n", &ns, &lat, &ew, &lon, &used) != 4 || used != 7) return false;
  if ((ns != 'N' && ns != 'S') || (ew != 'E' && ew != 'W') || lat > 90 || lon > 180) return false;
  if (name.substr(7) != ".hgt.zip") return false;
  south = ns == 'N' ? lat : -lat;
  west = ew == 'E' ? lon : -lon;
  return true;
}

}  // namespace

HgtCell read_hgt_zip(const std::string& path) {
  HgtCell cell;
  const std::string name = std::filesystem::path(path).filename().string();
  if (!parse_cell_name(name, cell.south, cell.west))
    throw std::runtime_error(path + ": not an SRTM file name ([NS]dd[EW]ddd.hgt.zip)");
  std::ifstream in(path, std::ios::binary);
  if (!in) throw std::runtime_error(path + ": cannot be read");
  const std::vector<uint8_t> bytes((std::istreambuf_iterator<char>(in)), std::istreambuf_iterator<char>());
  zcore::ZipMemoryReader zip(bytes.data(), static_cast<uint32_t>(bytes.size()));
  std::vector<uint8_t> data;
  if (!zip.is_open() || !zip.read_first_file(uint64_t{HgtCell::kSide} * HgtCell::kSide * 2, data))
    throw std::runtime_error(path + ": not a whole SRTM height zip (1201 x 1201 heights)");
  cell.heights.resize(data.size() / 2);
  // Heights are stored high byte first: 01 F4 is 500. The cast to int16_t brings back the sign.
  for (size_t i = 0; i < cell.heights.size(); ++i)
    cell.heights[i] = static_cast<int16_t>(data[2 * i] << 8 | data[2 * i + 1]);
  return cell;
}

int16_t height_at(const std::vector<HgtCell>& cells, double latitude, double longitude) {
  for (const HgtCell& cell : cells) {
    // For a cell with south 49, latitude 49.75 gives (50 - 49.75) * 1200 = row 300.
    const double fy = (cell.south + 1 - latitude) * (HgtCell::kSide - 1);  // rows from the north
    const double fx = (longitude - cell.west) * (HgtCell::kSide - 1);
    if (fx < 0 || fy < 0 || fx > HgtCell::kSide - 1 || fy > HgtCell::kSide - 1) continue;
    // On the east or south edge fx or fy is 1200. Holding the index at 1199 keeps the neighbour at
    // +1 inside the cell, and the fraction becomes 1, which selects the edge sample.
    const uint32_t x0 = std::min(static_cast<uint32_t>(fx), HgtCell::kSide - 2);
    const uint32_t y0 = std::min(static_cast<uint32_t>(fy), HgtCell::kSide - 2);
    const double tx = fx - x0, ty = fy - y0;
    const auto at = [&](uint32_t y, uint32_t x) { return cell.heights[static_cast<size_t>(y) * HgtCell::kSide + x]; };
    const int16_t a = at(y0, x0), b = at(y0, x0 + 1), c = at(y0 + 1, x0), d = at(y0 + 1, x0 + 1);
    // A void must not enter the average, where -32768 would pull the result far down. The search
    // ends here, so a later cell sharing this edge is not tried.
    if (a == kVoid || b == kVoid || c == kVoid || d == kVoid) return kVoid;
    // With a, b, c, d = 100, 200, 300, 400, tx 0.5 and ty 0.25, top is 150, bottom 350 and the
    // result 200.
    const double top = a + (b - a) * tx, bottom = c + (d - c) * tx;
    return static_cast<int16_t>(std::lround(top + (bottom - top) * ty));
  }
  return kVoid;
}

std::vector<HgtCell> read_hgt_zips(const std::vector<std::string>& paths) {
  if (paths.empty()) throw std::runtime_error("no --hgt file given");
  std::vector<HgtCell> cells;
  for (const std::string& path : paths) cells.push_back(read_hgt_zip(path));
  return cells;
}

zcore::ElevationGrid tile_heights(const std::vector<HgtCell>& cells, uint32_t qnr, uint32_t samples) {
  zcore::QnrTile tile;
  tile.set_qnr(qnr);
  // The 64-bit type keeps w * c and h * r below from wrapping at 32 bits.
  const uint64_t w = 2ull * tile.half_width, h = 2ull * tile.half_height;
  zcore::ElevationGrid grid;
  grid.width = grid.height = samples;
  grid.heights.resize(static_cast<size_t>(samples) * samples);
  for (uint32_t r = 0; r < samples; ++r) {
    for (uint32_t c = 0; c < samples; ++c) {
      // Multiplying before dividing puts the last sample exactly on the edge: with 129 samples, c
      // = 128 gives left + w. samples must be at least 2, or the divisor is zero.
      const zcore::PackedGeoCoordinate p{static_cast<uint32_t>(tile.left + w * c / (samples - 1)),
                                         static_cast<uint32_t>(tile.bottom + h * r / (samples - 1))};
      double lon = 0, lat = 0;
      zgeo_osm::map_point_degrees(p, lon, lat);
      grid.heights[static_cast<size_t>(r) * samples + c] = height_at(cells, lat, lon);
    }
  }
  return grid;
}

uint32_t write_elevation_tiles(const ElevationOptions& options) {
  if (std::filesystem::exists(options.out)) throw std::runtime_error(options.out + " exists already");
  // Read before the output folder is begun, so a bad height file fails without touching the disk.
  const std::vector<HgtCell> cells = read_hgt_zips(options.hgt);
  PartialFolder out(options.out);
  uint32_t written = 0;
  for (uint32_t level : kElevationLevels) {
    for (uint32_t qnr : tiles_in_box(options.west, options.south, options.east, options.north, level)) {
      // A tile outside the cells still gets an archive, with every height void.
      const zcore::ElevationGrid grid = tile_heights(cells, qnr, kElevationSamples);
      std::string relative;
      zcore::tile_path("", "zip", qnr, 0, relative);
      out.write(relative, zgeo_fixtures::write_elevation_archive(grid.width, grid.height, grid.heights));
      ++written;
    }
  }
  // An exception before this point unwinds through out, whose destructor removes what was written.
  out.finish();
  return written;
}

}  // namespace zgeo_tiles
