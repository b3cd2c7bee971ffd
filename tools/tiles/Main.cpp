// zgeo-tiles images --map FILE.cdt --res FILE --fonts DIR --bbox WEST,SOUTH,EAST,NORTH --levels LIST --out DIR
// zgeo-tiles package --tiles DIR... --out DIR
// zgeo-tiles elevation --hgt FILE.hgt.zip... --bbox WEST,SOUTH,EAST,NORTH --out DIR
// zgeo-tiles relief --hgt FILE.hgt.zip... --bbox WEST,SOUTH,EAST,NORTH --out DIR
#include <algorithm>
#include <cstdlib>
#include <cstring>
#include <iostream>
#include <stdexcept>
#include <string>
#include <vector>

#include "osm2cdt/Osm2Cdt.h"
#include "tiles/ElevationTiles.h"
#include "tiles/ReliefTiles.h"
#include "tiles/TileSet.h"

namespace {

const char kUsage[] =
    "usage: zgeo-tiles images --map FILE.cdt --res FILE --fonts DIR --bbox WEST,SOUTH,EAST,NORTH\n"
    "                         --levels LIST --out DIR\n"
    "       zgeo-tiles package --tiles DIR... --out DIR\n"
    "       zgeo-tiles elevation --hgt FILE.hgt.zip... --bbox WEST,SOUTH,EAST,NORTH --out DIR\n"
    "       zgeo-tiles relief --hgt FILE.hgt.zip... --bbox WEST,SOUTH,EAST,NORTH --out DIR\n"
    "  images: JPEG tiles drawn from the container (map type 0, north up), in the tile path\n"
    "          layout LL/XXX/XXX/YYY/YYY.jpg; LIST is some of 10, 12, 14, 16 and 18\n"
    "  package: the offline image packages of such folders (images and relief), for\n"
    "           zgeo-osm2cdt --tiles\n"
    "  elevation: the elevation host's archives (levels 8, 11 and 12) from SRTM heights,\n"
    "             as LL/XXX/XXX/YYY/YYY.zip\n"
    "  relief: shaded-relief JPEG tiles of the offline relief package (level 9) from SRTM\n"
    "          heights, as 09/XXX/XXX/YYY/YYY.jpg\n";

// Returns 2 for main to pass on as the exit code, which keeps wrong arguments apart from failed
// work, which returns 1. An empty message prints the usage text alone.
int usage(const std::string& message) {
  if (!message.empty()) std::cerr << "zgeo-tiles: " << message << "\n";
  std::cerr << kUsage;
  return 2;
}

// Appends the numbers to out as it goes, so after a false return out may hold the leading ones. A
// repeated --levels adds to the list.
bool parse_levels(const std::string& text, std::vector<uint32_t>* out) {
  size_t from = 0;
  // The <= lets an empty last part be seen: "10," comes round again with from = 3, equal to the
  // size, and is refused, as is an empty text. For "10,12" from goes 0, 3, 6 and the loop ends.
  while (from <= text.size()) {
    // Without a further comma find returns npos, and min turns that into the end of the text.
    const size_t to = std::min(text.find(',', from), text.size());
    const std::string part = text.substr(from, to - from);
    char* end = nullptr;
    const unsigned long v = std::strtoul(part.c_str(), &end, 10);
    // *end is the first character strtoul did not use, so "12x" fails. A value such as -1 wraps to
    // a huge number and fails the upper limit.
    if (part.empty() || *end != '\0' || v > 31) return false;
    out->push_back(static_cast<uint32_t>(v));
    from = to + 1;
  }
  return true;
}

}  // namespace

int main(int argc, char** argv) {
  if (argc < 2) return usage("");
  const std::string command = argv[1];
  if (command == "--help" || command == "-h") {
    std::cout << kUsage;
    return 0;
  }
  const bool heights = command == "elevation" || command == "relief";
  if (command != "images" && command != "package" && !heights)
    return usage("unknown command " + command);
  // All three are filled from the same loop, and the command decides below which one is used.
  zgeo_tiles::ElevationOptions elevation;
  zgeo_tiles::ImageOptions images;
  zgeo_tiles::PackageOptions package;
  bool box = false;
  for (int i = 2; i < argc; ++i) {
    const std::string arg = argv[i];
    // Every option needs a value, so this test comes before the name is looked at: an unknown
    // option at the very end is reported as missing its value.
    if (i + 1 >= argc) return usage("missing value after " + arg);
    // --hgt and --tiles take every value up to the next option.
    std::vector<std::string>* list =
        heights && arg == "--hgt" ? &elevation.hgt : command == "package" && arg == "--tiles" ? &package.tiles : nullptr;
    // For --hgt a.zip b.zip --bbox the inner loop stops with i on b.zip, and the for loop then
    // moves on to --bbox. If no value follows, the list stays empty and is caught by the checks
    // after the loop.
    if (list) {
      while (i + 1 < argc && std::strncmp(argv[i + 1], "--", 2) != 0) list->push_back(argv[++i]);
      continue;
    }
    // Taken without looking at its first character, so a box with a negative west, such as
    // -3,50,-2,51, is accepted as a value.
    const std::string value = argv[++i];
    if (command == "images" && arg == "--map") {
      images.map = value;
    } else if (command == "images" && arg == "--res") {
      images.resources = value;
    } else if (command == "images" && arg == "--fonts") {
      images.fonts = value;
    } else if ((command == "images" || heights) && arg == "--bbox") {
      const auto parsed = zgeo_osm::parse_box(value);
      if (!parsed) return usage("bad box \"" + value + "\" (WEST,SOUTH,EAST,NORTH in degrees)");
      // Copied to both option sets, since images and the two height commands share this branch.
      images.west = parsed->west, images.south = parsed->south, images.east = parsed->east,
      images.north = parsed->north;
      elevation.west = parsed->west, elevation.south = parsed->south, elevation.east = parsed->east,
      elevation.north = parsed->north;
      // Zero is a valid coordinate, so a box that was never given cannot be told from the numbers;
      // this flag records it.
      box = true;
    } else if (command == "images" && arg == "--levels") {
      if (!parse_levels(value, &images.levels)) return usage("bad level list \"" + value + "\"");
    } else if (arg == "--out") {
      images.out = package.out = elevation.out = value;
    } else {
      // Also reached by an option that belongs to another command, such as --map with relief.
      return usage("unknown argument " + arg);
    }
  }
  // Required options are checked only now, because they may come in any order. Those checks return
  // 2 from inside the try block; an exception from the work itself ends in 1.
  try {
    if (command == "images") {
      if (images.map.empty() || images.resources.empty() || images.fonts.empty() || !box || images.levels.empty() ||
          images.out.empty())
        return usage("images needs --map, --res, --fonts, --bbox, --levels and --out");
      // The count must be known before anything is printed, so a failing run leaves no half line
      // on standard output.
      std::cout << zgeo_tiles::write_tile_images(images) << " tiles written to " << images.out << "\n";
    } else if (heights) {
      if (elevation.hgt.empty() || !box || elevation.out.empty())
        return usage(command + " needs --hgt, --bbox and --out");
      if (command == "elevation") {
        std::cout << zgeo_tiles::write_elevation_tiles(elevation) << " elevation tiles written to " << elevation.out
                  << "\n";
      } else {
        // Relief takes the same options type as elevation, which is why both fill the one
        // variable.
        std::cout << zgeo_tiles::write_relief_tiles(elevation) << " relief tiles written to " << elevation.out << "\n";
      }
    } else {
      if (package.tiles.empty() || package.out.empty()) return usage("package needs --tiles and --out");
      std::cout << zgeo_tiles::write_tile_packages(package) << " packages written to " << package.out << "\n";
    }
  } catch (const std::exception& e) {
    std::cerr << "zgeo-tiles: " << e.what() << "\n";
    return 1;
  }
  return 0;
}
