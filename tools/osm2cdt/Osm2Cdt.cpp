/*
 * Turns one OSM extract into one container. The road network is built and tiled first, the other
 * layers are derived from it, the extract and separate reads of places and areas, and their bodies
 * gather in the companion packages and the coarse views until build_dataset joins them. Each stage
 * reports what it left out by reason, and these counts merge into one summary that print_summary
 * writes out. The city index and the routing file come last, after the container has been written.
 */
#include "osm2cdt/Osm2Cdt.h"

#include "osm2cdt/AreaMapping.h"
#include "osm2cdt/AreaPackages.h"
#include "osm2cdt/BoxCut.h"
#include "osm2cdt/PlaceLabels.h"
#include "osm2cdt/CountryBoundaries.h"
#include "osm2cdt/CountryPackage.h"
#include "osm2cdt/HouseNumbers.h"
#include "osm2cdt/ImagePackages.h"
#include "osm2cdt/PoiPackages.h"
#include "osm2cdt/RoadLabelPackages.h"
#include "osm2cdt/StreetSearchPackages.h"
#include "osm2cdt/TmcPackages.h"

#include <unistd.h>

#include <cstdio>
#include <cstdlib>
#include <fstream>
#include <ostream>
#include <sstream>
#include <stdexcept>

namespace zgeo_osm {
namespace {

// The items left out whatever the input: what this builder does not write.
void note_unwritten(std::map<std::string, uint32_t>& dropped) {
  // The zero marks a standing note, not a count: print_summary prints the reason alone when its
  // number is 0.
  dropped["not written: points of interest and addresses on relations (multipolygons)"] = 0;
}

}  // namespace

void write_atomically(const std::string& path, const zgeo_fixtures::Bytes& bytes) {
  // The process id keeps two runs with the same output from sharing a temporary file. Staying in
  // the same directory keeps the rename within one file system, where it replaces the old file in
  // one step.
  const std::string temp = path + ".tmp" + std::to_string(getpid());
  {
    std::ofstream out(temp, std::ios::binary | std::ios::trunc);
    if (!out) throw std::runtime_error("cannot create " + temp);
    out.write(reinterpret_cast<const char*>(bytes.data()), static_cast<std::streamsize>(bytes.size()));
    // Closed by hand so that the last buffered bytes are flushed before the test below; the
    // destructor would swallow a write error such as a full disk.
    out.close();
    if (!out) {
      std::remove(temp.c_str());
      throw std::runtime_error("cannot write " + temp);
    }
  }
  if (std::rename(temp.c_str(), path.c_str()) != 0) {
    std::remove(temp.c_str());
    throw std::runtime_error("cannot rename " + temp + " to " + path);
  }
}

std::optional<GeoBox> parse_box(const std::string& text) {
  double v[4];
  std::istringstream in(text);
  // A comma is demanded after the first three numbers only. The stream skips blanks, so "5, 45, 6,
  // 46" reads like "5,45,6,46".
  for (int i = 0; i < 4; ++i) {
    if (!(in >> v[i])) return std::nullopt;
    char comma = 0;
    if (i < 3 && (!(in >> comma) || comma != ',')) return std::nullopt;
  }
  // Text after the fourth number, such as a fifth value, makes the box malformed.
  std::string rest;
  if (in >> rest) return std::nullopt;
  GeoBox box{v[0], v[1], v[2], v[3]};
  // West must be below east, so "170,-20,-170,-10" is refused: a box cannot cross the 180th
  // meridian.
  if (!(box.west < box.east && box.south < box.north && box.west >= -180 && box.east <= 180 && box.south >= -90 &&
        box.north <= 90)) {
    return std::nullopt;
  }
  return box;
}

// The order of the stages follows their inputs: house numbers and places feed the search areas,
// whose elements feed the companion packages, and the coarse views must be complete before
// build_dataset. Moving a stage means checking what it reads from the earlier ones.
ConvertSummary convert_osm(const ConvertOptions& options) {
  const bool with_country = !options.country.empty();
  const uint32_t country = with_country ? country_index_of(options.country) : 0;
  // Read first, so a bad package folder fails before the long part.
  ImagePackages images = options.tiles.empty() ? ImagePackages{} : read_image_package_folder(options.tiles);
  // With a box every layer keeps what lies inside it: images of the tiles
  // that meet it, the rest cut below.
  if (options.box) std::erase_if(images, [&](const auto& image) { return !tile_meets_box(image.first.first, *options.box); });
  ProgressFn progress;
  if (options.progress) {
    // Prints only when the tens of the percentage change: 41 after 39 prints, 45 after 41 does
    // not. Since -1 / 10 is 0, nothing shows below 10%. The total is tested first because it is
    // the divisor.
    progress = [last = -1](uint64_t done, uint64_t total) mutable {
      if (total == 0) return;
      const int pct = static_cast<int>(done * 100 / total);
      if (pct / 10 != last / 10) {
        std::fprintf(stderr, "\rreading %3d%%", pct);
        std::fflush(stderr);
        last = pct;
      }
    };
  }
  OsmExtract extract = read_osm_file(options.input, progress);
  if (options.progress) std::fprintf(stderr, "\n");
  std::map<std::string, uint32_t> cut;
  // Addresses are cut before the stages that use them. The counts go into a map of their own
  // because the assignment to summary.dropped below would overwrite them.
  if (options.box) cut_addresses(extract, *options.box, cut);
  RoadNetwork net = build_road_network(extract, options.box);
  TiledRoads roads = tile_road_network(net, extract);

  ConvertSummary summary;
  summary.ways = static_cast<uint32_t>(extract.ways.size());
  summary.elements = static_cast<uint32_t>(net.elements.size());
  // This assigns while the merges after it add, so it has to stay ahead of them. They use +=
  // because two stages may report the same reason.
  summary.dropped = extract.dropped;
  for (const auto& [reason, n] : cut) summary.dropped[reason] += n;
  for (const auto& [reason, n] : net.dropped) summary.dropped[reason] += n;
  summary.missing_nodes = net.missing_nodes;
  summary.ways_with_missing_nodes = net.ways_with_missing_nodes;
  note_unwritten(summary.dropped);
  const TurnRestrictions restrictions = plan_turn_restrictions(net, extract);
  summary.turn_restrictions = restrictions.written;
  for (const auto& [reason, n] : restrictions.dropped) summary.dropped[reason] += n;
  HouseNumberRanges numbers = build_house_numbers(net, roads, extract, options.box);
  summary.addresses = extract.addresses_tagged;
  summary.addresses_attached = numbers.attached;
  summary.elements_with_numbers = numbers.elements_with_numbers;
  summary.addresses_outside_ranges = numbers.outside_ranges;
  for (const auto& [reason, n] : numbers.dropped) summary.dropped[reason] += n;
  PlaceData places = read_place_data(options.input);
  // Cut before the search areas, border lines, labels and city index are made from the places, so
  // that all of them see the same set.
  if (options.box) cut_places(places, *options.box, summary.dropped);
  SearchAreas areas = build_search_areas(net, roads, extract, numbers, places);
  summary.search_areas = areas.summary;
  // Needs the restrictions, the number ranges and the area elements finished, as it takes all
  // three.
  CompanionPackages companions =
      build_companion_packages(net, roads, extract, restrictions, numbers.numbers, areas.elements);
  companions.bodies.insert(areas.bodies.begin(), areas.bodies.end());
  PoiPackages pois = build_poi_packages(extract, options.box);
  companions.pois = std::move(pois.bodies);
  companions.poi_low = pois.low;
  companions.poi_high = pois.high;
  summary.pois = std::move(pois.per_category);
  // A country set by the caller covers the whole extract, and its boundary relations are then not
  // turned into packages.
  if (with_country) {
    companions.countries = country_packages(roads, country);
  } else {
    BoundaryCountries countries = boundary_country_packages(extract, options.box);
    for (const std::string& s : countries.used) summary.notes.push_back("country package from " + s);
    for (const std::string& s : countries.skipped) summary.notes.push_back("country boundary left out: " + s);
    // Boundaries that are left out become notes, so the conversion goes on without them.
    if (countries.packages.empty()) {
      summary.notes.push_back("no complete admin_level=2 boundary relation in the extract: no country package "
                              "(package 82) written; give --country ISO3 to set one");
    }
    companions.countries = std::move(countries.packages);
  }
  for (const auto& [reason, n] : companions.dropped) summary.dropped[reason] += n;
  TmcPackages tmc = build_tmc_packages(net, roads, extract);
  companions.bodies.insert(tmc.bodies.begin(), tmc.bodies.end());
  summary.tmc_locations = tmc.written;
  for (const auto& [reason, n] : tmc.dropped) summary.dropped[reason] += n;
  const StreetSearchPackages streets = build_street_search_packages(net, roads, extract);
  companions.bodies.insert(streets.bodies.begin(), streets.bodies.end());
  CoarseViews coarse = build_coarse_views(net, roads, extract, kRoadShift, options.box);
  // The area packages go into the container beside the coarse views.
  OsmAreaPass area_pass = read_osm_areas(
      options.input, area_keys(), [](const TagSource& t) { return !map_area(t).empty(); },
      [](const TagSource& t) { return is_coastline(t) || !map_waterway(t).empty(); });
  std::vector<BoundaryLine> borders = boundary_lines(places, extract);
  // Areas and border lines are cut before build_area_packages reads them; the place labels further
  // down use the same cut area pass.
  if (options.box) {
    cut_area_pass(area_pass, *options.box);
    cut_boundary_lines(borders, *options.box);
  }
  summary.areas = build_area_packages(area_pass, extract, options.box, borders);
  // Assignment replaces a body already stored under the key, so of two layers sharing a key the
  // later one would win.
  for (const auto& [key, body] : summary.areas.bodies) coarse.bodies[key] = body;
  coarse.table.insert(coarse.table.end(), summary.areas.table.begin(), summary.areas.table.end());
  coarse.items.insert(summary.areas.items.begin(), summary.areas.items.end());
  // The views hold their own copies by now, so the summary keeps the counts without carrying the
  // bodies along.
  summary.areas.bodies.clear();
  const PlaceLabelPackages labels = build_place_label_packages(places, area_pass);
  for (const auto& [key, body] : labels.bodies) coarse.bodies[key] = body;
  coarse.table.insert(coarse.table.end(), labels.table.begin(), labels.table.end());
  coarse.items.insert(labels.items.begin(), labels.items.end());
  add_image_packages(images, coarse);
  add_road_label_packages(build_road_label_packages(net, roads, extract), coarse, summary.dropped);
  // Companions and coarse views must be complete here: whatever is added to them later would not
  // reach the container. The statistics come back through the pointer.
  const zgeo_fixtures::Bytes bytes = build_dataset(net, roads, companions, &summary.stats, &coarse);
  summary.bytes = bytes.size();
  write_atomically(options.output, bytes);
  // Both extra outputs follow the container's rename, so a failure in either leaves the finished
  // container in place. The routing file also takes the container's path as its input.
  if (!options.city_index.empty()) {
    summary.city_index =
        write_city_index(options.city_index, places, extract, options.country, companions.countries, city_extents(areas));
  }
  if (!options.quadroute.empty()) summary.quadroute = write_quad_route_file(options.output, options.quadroute);
  return summary;
}

void print_summary(std::ostream& out, const ConvertSummary& s) {
  out << "road ways: " << s.ways << ", road elements: " << s.elements << ", parts: " << s.stats.parts
      << ", QNodes: " << s.stats.qnodes << ", bytes: " << s.bytes << "\n";
  // The package number is 53 plus the class, so class 3 is shown as package 56. Classes without
  // elements are skipped.
  for (uint32_t c = 0; c < 10; ++c) {
    if (s.stats.elements_per_class[c]) {
      out << "  class " << c << " (" << road_class_name(c) << ", package " << 53 + c
          << "): " << s.stats.elements_per_class[c] << " elements\n";
    }
  }
  for (const auto& [package, p] : s.stats.packages) {
    out << "  package " << package << " (level " << p.level << "): " << p.items << " items in " << p.qnodes << " QNodes\n";
  }
  out << "  turn restrictions written: " << s.turn_restrictions << "\n";
  out << "  TMC locations written: " << s.tmc_locations << "\n";
  print_quad_route_summary(out, s.quadroute);
  for (const auto& [category, n] : s.pois) {
    out << "  points of interest, category " << category << " (" << poi_category_name(category) << "): " << n << "\n";
  }
  out << "  addresses: " << s.addresses << " read, " << s.addresses_attached << " attached ("
      << s.addresses_outside_ranges << " outside their element's ranges); " << s.elements_with_numbers
      << " elements with house numbers\n";
  out << "  areas: " << s.areas.areas << " mapped, sea polygons: " << s.areas.sea_polygons << ", buildings:";
  for (const auto& [package, n] : s.areas.buildings) out << " " << n << " in package " << package;
  out << "\n  boundary lines: " << s.areas.boundary_lines << "\n";
  for (const std::string& chain : s.areas.open_chains) out << "  note: coastline left out: " << chain << "\n";
  if (s.areas.incomplete_relations) out << "  note: area relations with members missing: " << s.areas.incomplete_relations << "\n";
  for (const std::string& note : s.notes) out << "  note: " << note << "\n";
  print_search_areas(out, s.search_areas);
  print_city_index(out, s.city_index);
  for (const auto& [reason, n] : s.dropped) {
    out << "  dropped: " << reason;
    if (n) out << ": " << n;
    out << "\n";
  }
  // Kept apart from the map of reasons because this line carries two numbers, the nodes and the
  // ways that refer to them.
  if (s.missing_nodes) {
    out << "  dropped: way nodes missing from the extract: " << s.missing_nodes << " in " << s.ways_with_missing_nodes
        << " ways\n";
  }
}

}  // namespace zgeo_osm
