#pragma once
// The shared OpenStreetMap extracts, read once per test process; null (and
// the test skips) when ../shared/data is absent.
#include <filesystem>
#include <map>
#include <memory>
#include <string>

#include "osm2cdt/OsmReader.h"

namespace zgeo_test {

inline std::string shared_extract_path(const std::string& file) {
  return std::string(ZGEO_SHARED_DATA_DIR) + "/osm/" + file;
}

inline const zgeo_osm::OsmExtract* shared_extract(const std::string& file) {
  static std::map<std::string, std::unique_ptr<zgeo_osm::OsmExtract>> read;
  auto it = read.find(file);
  if (it != read.end()) return it->second.get();
  const std::string path = shared_extract_path(file);
  std::unique_ptr<zgeo_osm::OsmExtract> extract;
  if (std::filesystem::exists(path)) extract = std::make_unique<zgeo_osm::OsmExtract>(zgeo_osm::read_osm_file(path));
  return read.emplace(file, std::move(extract)).first->second.get();
}

// The three extracts whose names the search tests and benchmarks use.
inline const char* const kNameExtracts[] = {"monaco.osm.pbf", "andorra.osm.pbf", "north-bayreuth.osm.gz"};

}  // namespace zgeo_test
