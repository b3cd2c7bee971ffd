#pragma once
// An OpenStreetMap extract of the shared data converted by the sample-data
// builder into a temporary folder, removed again with the object. Benchmarks
// that read the container through a manager ask for one; those that open it
// their own way take the paths. Nothing is converted when the shared data is
// absent (`ready` stays false).
#include <unistd.h>

#include <algorithm>
#include <atomic>
#include <filesystem>
#include <functional>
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

// A converted extract with its route pairs ("andorra", ...), read when the
// manager opened.
struct PairedExtract : ConvertedExtract {
  std::vector<std::pair<zcore::PackedGeoCoordinate, zcore::PackedGeoCoordinate>> pairs;
  PairedExtract(const std::string& file, const std::string& name) : ConvertedExtract(file) {
    if (manager) pairs = read_route_pairs(name);
  }
};

// The three shared extracts in benchmark argument order, each converted once
// on first use as an E built from (file, name).
template <class E>
E& shared_extract(int i) {
  static const char* const files[] = {"monaco.osm.pbf", "andorra.osm.pbf", "north-bayreuth.osm.gz"};
  static const char* const names[] = {"monaco", "andorra", "north-bayreuth"};
  static std::unique_ptr<E> e[3];
  if (!e[i]) e[i] = std::make_unique<E>(files[i], names[i]);
  return *e[i];
}

// The value at fraction p of the sorted values (0 when there are none).
inline double percentile(std::vector<double> v, double p) {
  if (v.empty()) return 0;
  std::sort(v.begin(), v.end());
  return v[static_cast<size_t>(p * static_cast<double>(v.size() - 1))];
}
