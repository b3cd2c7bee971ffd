#pragma once
// A shared OpenStreetMap extract converted once by the sample-data builder
// into a temporary folder and opened by a manager for the whole program;
// no manager when the shared data is absent.
#include <unistd.h>

#include <filesystem>
#include <memory>
#include <string>
#include <utility>
#include <vector>

#include "common/files/GFile.h"
#include "common/geometry/PackedGeoCoordinate.h"
#include "fixtures/RoutePairs.h"
#include "mapdata/store/GMapDataManager.h"
#include "osm2cdt/Osm2Cdt.h"

// The route pairs of an extract ("andorra", ...) from the shared data.
inline std::vector<std::pair<zcore::PackedGeoCoordinate, zcore::PackedGeoCoordinate>> read_route_pairs(
    const std::string& extract) {
  std::vector<std::pair<zcore::PackedGeoCoordinate, zcore::PackedGeoCoordinate>> pairs;
  for (const auto& p : zgeo_fixtures::read_route_pairs(std::string(ZGEO_SHARED_DATA_DIR) + "/pairs/pairs-" + extract +
                                                       ".csv"))
    pairs.push_back({p.a, p.b});
  return pairs;
}

struct ConvertedExtract {
  std::filesystem::path dir;
  std::unique_ptr<zcore::GMapDataManager> manager;
  zcore::GGeoRect box;

  // `file` under the shared data's osm folder, e.g. "monaco.osm.pbf".
  explicit ConvertedExtract(const std::string& file) {
    const std::string input = std::string(ZGEO_SHARED_DATA_DIR) + "/osm/" + file;
    if (!std::filesystem::exists(input)) return;
    dir = std::filesystem::temp_directory_path() / ("zgeo-bench-" + file + "-" + std::to_string(::getpid()));
    std::filesystem::create_directories(dir / "cache");
    zgeo_osm::ConvertOptions options;
    options.input = input;
    options.output = (dir / "extract.cdt").string();
    zgeo_osm::convert_osm(options);
    manager = std::make_unique<zcore::GMapDataManager>();
    auto* f = new zcore::GFile;
    const std::u16string path(options.output.begin(), options.output.end());
    const std::string cache = (dir / "cache").string();
    const std::u16string cache16(cache.begin(), cache.end());
    if (f->open(path.c_str(), zcore::GFile::kOpenReadOnly) != 0 || manager->init(f, cache16.c_str(), 0) != 0) {
      manager.reset();
      return;
    }
    manager->set_online(false);
    box = manager->dataset_bounds(0);
  }
  ~ConvertedExtract() {
    if (manager) manager->shutdown();
    manager.reset();
    std::error_code ignored;
    if (!dir.empty()) std::filesystem::remove_all(dir, ignored);
  }
  ConvertedExtract(const ConvertedExtract&) = delete;
  ConvertedExtract& operator=(const ConvertedExtract&) = delete;
};
