#pragma once
// An OpenStreetMap extract of the shared data converted by the sample-data
// builder into a temporary folder, removed again with the object. Benchmarks
// that read the container through a manager ask for one; those that open it
// their own way take the paths. Nothing is converted when the shared data is
// absent (`ready` stays false).
#include <unistd.h>

#include <array>
#include <atomic>
#include <cstdio>
#include <filesystem>
#include <fstream>
#include <functional>
#include <memory>
#include <string>
#include <vector>

#include "common/files/GFile.h"
#include "mapdata/store/GMapDataManager.h"
#include "osm2cdt/Osm2Cdt.h"

struct ConvertedExtract {
  // Sets builder options beyond input and output; `dir` is the scratch folder.
  using Tweak = std::function<void(zgeo_osm::ConvertOptions& options, const std::string& dir)>;
  enum Open : bool { kConvertOnly = false, kOpenManager = true };

  std::string input;   // the extract under the shared data's osm folder
  std::string dir;     // scratch folder, holding "cache" for the manager
  std::string output;  // the converted container
  zgeo_osm::ConvertSummary summary;
  std::unique_ptr<zcore::GMapDataManager> manager;
  zcore::GGeoRect box;
  bool ready = false;

  // `file` under the shared data's osm folder, e.g. "monaco.osm.pbf".
  explicit ConvertedExtract(const std::string& file, Open open = kOpenManager, const Tweak& tweak = {}) {
    input = std::string(ZGEO_SHARED_DATA_DIR) + "/osm/" + file;
    if (!std::filesystem::exists(input)) return;
    static std::atomic<uint32_t> serial{0};
    dir = (std::filesystem::temp_directory_path() /
           ("zgeo-bench-" + file + "-" + std::to_string(::getpid()) + "-" + std::to_string(serial++)))
              .string();
    std::filesystem::create_directories(dir + "/cache");
    zgeo_osm::ConvertOptions options;
    options.input = input;
    options.output = output = dir + "/extract.cdt";
    if (tweak) tweak(options, dir);
    summary = zgeo_osm::convert_osm(options);
    ready = true;
    if (open == kOpenManager) open_manager();
  }
  ~ConvertedExtract() {
    if (manager) manager->shutdown();
    manager.reset();
    std::error_code ignored;
    if (!dir.empty()) std::filesystem::remove_all(dir, ignored);
  }
  ConvertedExtract(const ConvertedExtract&) = delete;
  ConvertedExtract& operator=(const ConvertedExtract&) = delete;

  static std::u16string wide(const std::string& path) { return std::u16string(path.begin(), path.end()); }

  // Opens the container offline with its cache root in the scratch folder.
  static bool open(zcore::GMapDataManager& m, const std::string& container, const std::string& scratch) {
    auto* f = new zcore::GFile;
    if (f->open(wide(container).c_str(), zcore::GFile::kOpenReadOnly) != 0) {
      delete f;
      return false;
    }
    if (m.init(f, wide(scratch + "/cache").c_str(), 0) != 0) return false;
    m.set_online(false);
    return true;
  }

 private:
  void open_manager() {
    manager = std::make_unique<zcore::GMapDataManager>();
    if (!open(*manager, output, dir)) {
      manager.reset();
      return;
    }
    box = manager->dataset_bounds(0);
  }
};

// The route pairs of an extract ("monaco", "andorra", "north-bayreuth"):
// start latitude, start longitude, target latitude, target longitude in
// degrees; empty without the shared data.
inline std::vector<std::array<double, 4>> read_route_pairs(const std::string& name) {
  std::vector<std::array<double, 4>> pairs;
  std::ifstream in(std::string(ZGEO_SHARED_DATA_DIR) + "/pairs/pairs-" + name + ".csv");
  std::string line;
  std::getline(in, line);  // header
  while (std::getline(in, line)) {
    std::array<double, 4> v{};
    if (std::sscanf(line.c_str(), "%lf,%lf,%lf,%lf", &v[0], &v[1], &v[2], &v[3]) == 4) pairs.push_back(v);
  }
  return pairs;
}
