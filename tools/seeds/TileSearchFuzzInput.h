#pragma once
// Input layout of fuzz_tile_address_search, shared by the target and its
// seeds: two bytes little-endian n, n bytes taken as the body of package 31
// of the map's street-index QNode, the rest as the body of package 63 of
// its first street-information QNode. The map is written once by the
// sample-data builder from a small extract: Lindenweg in two elements with
// odd numbers on one side and even ones on the other, in two districts with
// two postal codes, a cross street and a Main St.
#include <unistd.h>

#include <algorithm>
#include <cstddef>
#include <cstdint>
#include <cstdio>
#include <filesystem>
#include <fstream>
#include <string>
#include <utility>
#include <vector>

#include "fixtures/FixtureBytes.h"
#include "osm2cdt/CompanionPackages.h"
#include "osm2cdt/DatasetBuilder.h"
#include "osm2cdt/HouseNumbers.h"
#include "osm2cdt/OsmReader.h"
#include "osm2cdt/PlaceBoundaries.h"
#include "osm2cdt/QNodeTiler.h"
#include "osm2cdt/RoadNetwork.h"
#include "osm2cdt/SearchAreas.h"
#include "osm2cdt/StreetSearchPackages.h"

namespace zgeo_seeds {

inline std::string tile_search_osm() {
  std::string nodes, ways, text;
  int id = 0;
  auto node = [&](double lat, double lon, const std::string& tags) {
    char head[96];
    std::snprintf(head, sizeof head, "<node id='%d' lat='%.6f' lon='%.6f'", ++id, lat, lon);
    nodes += std::string(head) + (tags.empty() ? "/>\n" : ">" + tags + "</node>\n");
    return id;
  };
  auto way = [&](int a, int b, const char* name) {
    ways += "<way id='" + std::to_string(++id) + "'><nd ref='" + std::to_string(a) + "'/><nd ref='" +
            std::to_string(b) + "'/><tag k='highway' v='residential'/><tag k='name' v='" + name + "'/></way>\n";
  };
  const int a = node(49.95, 11.58, ""), j = node(49.95, 11.584, ""), b = node(49.95, 11.588, "");
  const int q = node(49.952, 11.584, ""), m0 = node(49.954, 11.58, ""), m1 = node(49.954, 11.584, "");
  for (int n = 1; n <= 16; ++n) {
    const bool north = n % 2 == 1;
    node(north ? 49.9502 : 49.9498, 11.5805 + 0.001 * ((n - 1) / 2),
         "<tag k='addr:housenumber' v='" + std::to_string(n) + "'/><tag k='addr:street' v='Lindenweg'/>"
         "<tag k='addr:city' v='Bayreuth'/><tag k='addr:suburb' v='" + (north ? "Altstadt" : "Neustadt") +
             "'/><tag k='addr:postcode' v='" + (north ? "95444" : "95445") + "'/>");
  }
  way(a, j, "Lindenweg");
  way(j, b, "Lindenweg");
  way(j, q, "Querweg");
  way(m0, m1, "Main St");
  return "<?xml version='1.0' encoding='UTF-8'?>\n<osm version='0.6' generator='test'>\n" + nodes + ways + "</osm>\n";
}

// The map's parts as the builder makes them, and the keys of the two
// packages the input replaces.
struct TileSearchMap {
  zgeo_osm::RoadNetwork net;
  zgeo_osm::TiledRoads roads;
  zgeo_osm::CompanionPackages companions;
  std::pair<uint32_t, uint32_t> index_key{0, 0}, numbers_key{0, 0};
};

inline const TileSearchMap& tile_search_map() {
  static const TileSearchMap map = [] {
    TileSearchMap m;
    const std::string path =
        (std::filesystem::temp_directory_path() / ("zgeo-tile-search-" + std::to_string(::getpid()) + ".osm")).string();
    std::ofstream(path, std::ios::binary) << tile_search_osm();
    const zgeo_osm::OsmExtract extract = zgeo_osm::read_osm_file(path);
    m.net = zgeo_osm::build_road_network(extract, std::nullopt);
    m.roads = zgeo_osm::tile_road_network(m.net, extract);
    const zgeo_osm::HouseNumberRanges numbers = zgeo_osm::build_house_numbers(m.net, m.roads, extract, std::nullopt);
    const zgeo_osm::PlaceData places = zgeo_osm::read_place_data(path);
    std::filesystem::remove(path);
    const zgeo_osm::SearchAreas areas = zgeo_osm::build_search_areas(m.net, m.roads, extract, numbers, places);
    m.companions = zgeo_osm::build_companion_packages(m.net, m.roads, extract, {}, numbers.numbers, areas.elements);
    m.companions.bodies.insert(areas.bodies.begin(), areas.bodies.end());
    const zgeo_osm::StreetSearchPackages streets = zgeo_osm::build_street_search_packages(m.net, m.roads, extract);
    m.companions.bodies.insert(streets.bodies.begin(), streets.bodies.end());
    for (const auto& [key, body] : m.companions.bodies) {
      if (key.second == 31 && m.index_key.second == 0) m.index_key = key;
      if (key.second == 63 && m.numbers_key.second == 0) m.numbers_key = key;
    }
    return m;
  }();
  return map;
}

// The container with the two packages replaced by the input's parts (an
// empty part: no package).
inline zgeo_fixtures::Bytes tile_search_container(const uint8_t* data, size_t size) {
  TileSearchMap m = tile_search_map();
  const size_t n = size < 2 ? 0 : std::min<size_t>(data[0] | data[1] << 8, size - 2);
  const uint8_t* index = data + (size < 2 ? size : 2);
  m.companions.bodies[m.index_key].assign(index, index + n);
  m.companions.bodies[m.numbers_key].assign(index + n, data + size);
  // An empty part leaves its QNode without the package.
  for (const auto& key : {m.index_key, m.numbers_key})
    if (m.companions.bodies[key].empty()) m.companions.bodies.erase(key);
  return zgeo_osm::build_dataset(m.net, m.roads, m.companions, nullptr);
}

// An input from the two bodies.
inline std::vector<uint8_t> tile_search_input(const zgeo_fixtures::Bytes& index, const zgeo_fixtures::Bytes& numbers) {
  std::vector<uint8_t> out(2 + index.size() + numbers.size());
  out[0] = static_cast<uint8_t>(index.size());
  out[1] = static_cast<uint8_t>(index.size() >> 8);
  std::copy(index.begin(), index.end(), out.begin() + 2);
  std::copy(numbers.begin(), numbers.end(), out.begin() + 2 + static_cast<std::ptrdiff_t>(index.size()));
  return out;
}

}  // namespace zgeo_seeds
