// zgeo-osm2cdt [--bbox WEST,SOUTH,EAST,NORTH] [--country ISO3] [--city-index DIR] [--quadroute FILE] [--tiles DIR]
//              INPUT OUTPUT.cdt
#include <cstring>
#include <iostream>

#include "osm2cdt/Osm2Cdt.h"

namespace {

// The usage text: on stdout with exit status 0 when asked for, else on
// stderr with status 2.
int usage(bool asked) {
  (asked ? std::cout : std::cerr)
      << "usage: zgeo-osm2cdt [--bbox WEST,SOUTH,EAST,NORTH] [--country ISO3] [--city-index DIR] [--quadroute FILE]\n"
         "                    [--tiles DIR] INPUT OUTPUT.cdt\n"
         "  INPUT: OpenStreetMap XML (.osm, .osm.gz, .osm.bz2) or PBF (.osm.pbf); ways whose nodes\n"
         "         the extract does not all hold are converted in the runs of nodes it holds\n"
         "  --bbox: keep what lies inside the box, cutting roads at its border\n"
         "  --country: the ISO 3166 alpha-3 code of the whole extract (default: from its\n"
         "             admin_level=2 boundaries)\n"
         "  --city-index: also write the city index of the extract's places and addresses into DIR\n"
         "  --quadroute: also write the routing corridor file (\"quadroute.dat\"), made from\n"
         "               the container's motorways, trunks, primaries and ferries\n"
         "  --tiles: also add the offline image packages of DIR (written by zgeo-tiles package)\n";
  return asked ? 0 : 2;
}

}  // namespace

// Sorts the arguments in one pass, so options may stand before, between or after the two paths,
// and a repeated option keeps its last value. The exit status is 0 for success or help, 2 for a
// bad command line and 1 when the conversion throws.
int main(int argc, char** argv) {
  zgeo_osm::ConvertOptions options;
  options.progress = true;
  std::vector<std::string> positional;
  for (int i = 1; i < argc; ++i) {
    if (std::strcmp(argv[i], "--help") == 0 || std::strcmp(argv[i], "-h") == 0) return usage(true);
    // The value is consumed with ++i, so a box such as "-5,40,-4,41" is not mistaken for an
    // option. An option that ends the line without its value fails the i + 1 test and falls
    // through to the dash test below.
    if (std::strcmp(argv[i], "--bbox") == 0 && i + 1 < argc) {
      options.box = zgeo_osm::parse_box(argv[++i]);
      if (!options.box) {
        std::cerr << "zgeo-osm2cdt: bad box \"" << argv[i] << "\" (WEST,SOUTH,EAST,NORTH in degrees)\n";
        return 2;
      }
    } else if (std::strcmp(argv[i], "--quadroute") == 0 && i + 1 < argc) {
      options.quadroute = argv[++i];
    } else if (std::strcmp(argv[i], "--tiles") == 0 && i + 1 < argc) {
      options.tiles = argv[++i];
    } else if (std::strcmp(argv[i], "--country") == 0 && i + 1 < argc) {
      options.country = argv[++i];
    } else if (std::strcmp(argv[i], "--city-index") == 0 && i + 1 < argc) {
      options.city_index = argv[++i];
    } else if (argv[i][0] == '-' && argv[i][1] != 0) {
      // A lone "-" has no second character and so counts as a path.
      return usage(false);
    } else {
      positional.push_back(argv[i]);
    }
  }
  if (positional.size() != 2) return usage(false);
  options.input = positional[0];
  options.output = positional[1];
  try {
    // The summary is printed only after convert_osm has returned, when the container already
    // stands under its final name.
    const zgeo_osm::ConvertSummary summary = zgeo_osm::convert_osm(options);
    zgeo_osm::print_summary(std::cout, summary);
  } catch (const std::exception& e) {
    std::cerr << "zgeo-osm2cdt: " << e.what() << "\n";
    return 1;
  }
  return 0;
}
