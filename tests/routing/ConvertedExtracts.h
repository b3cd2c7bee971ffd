#pragma once
// The shared OpenStreetMap extracts, converted once per test suite by the
// sample-data builder, and a manager opened over one of them. A suite
// derives ConvertedExtracts<Itself>, so each suite converts on its own.
#include <gtest/gtest.h>

#include <filesystem>
#include <map>
#include <string>
#include <vector>

#include "common/core/ProcessState.h"
#include "common/files/GFile.h"
#include "fixtures/RoutePairs.h"
#include "mapdata/store/GMapDataManager.h"
#include "osm2cdt/Osm2Cdt.h"
#include "support/TempDir.h"

namespace zgeo_test {

inline const char* const kExtracts[] = {"monaco.osm.pbf", "andorra.osm.pbf", "north-bayreuth.osm.gz"};

inline std::string shared_data(const std::string& path) { return std::string(ZGEO_SHARED_DATA_DIR) + "/" + path; }
inline std::string source(const std::string& name) { return shared_data("osm/" + name); }

// The route pairs of an extract ("monaco", ...): ../shared/data/README.md,
// "Route pairs".
inline std::vector<zgeo_fixtures::RoutePair> route_pairs(const std::string& extract) {
  return zgeo_fixtures::read_route_pairs(shared_data("pairs/pairs-" + extract + ".csv"));
}

template <class Suite>
class ConvertedExtracts : public ::testing::Test {
 protected:
  static void SetUpTestSuite() {
    s_dir = new TempDir;
    for (const char* name : kExtracts) {
      if (!std::filesystem::exists(source(name))) continue;
      zgeo_osm::ConvertOptions options;
      options.input = source(name);
      options.output = s_dir->path(std::string(name) + ".cdt");
      zgeo_osm::convert_osm(options);
      converted()[name] = options.output;
    }
  }
  static void TearDownTestSuite() {
    delete s_dir;
    s_dir = nullptr;
    converted().clear();
  }

  // Runs f over the open dataset of an extract; false when the shared
  // data is absent.
  template <class F>
  bool with_extract(const std::string& name, F f) {
    auto it = converted().find(name);
    if (it == converted().end()) return false;
    zcore::reset_process_state();
    {
      TempDir cache;
      zcore::GMapDataManager manager;
      auto* file = new zcore::GFile;
      EXPECT_EQ(file->open(TempDir::widen(it->second).c_str(), zcore::GFile::kOpenReadOnly), 0u);
      EXPECT_EQ(manager.init(file, cache.u16().c_str(), 0), 0u);
      manager.set_online(false);
      f(manager, manager.dataset_bounds(0));
      manager.shutdown();
    }
    zcore::reset_process_state();
    return true;
  }

  // Runs f(manager, bounds, pairs) over an extract with its 200 route
  // pairs; false when the shared data is absent.
  template <class F>
  bool with_route_pairs(const std::string& name, F f) {
    const std::string extract = name.substr(0, name.find('.'));
    const std::vector<zgeo_fixtures::RoutePair> pairs = route_pairs(extract);
    EXPECT_EQ(pairs.size(), 200u) << extract;
    if (pairs.empty()) return false;
    return with_extract(name, [&](zcore::GMapDataManager& manager, const zcore::GGeoRect& bounds) {
      f(manager, bounds, pairs);
    });
  }

  static std::map<std::string, std::string>& converted() {
    static std::map<std::string, std::string> m;
    return m;
  }
  static inline TempDir* s_dir = nullptr;
};

}  // namespace zgeo_test

#define SKIP_WITHOUT_DATA(name)                                                                    \
  if (!std::filesystem::exists(zgeo_test::source(name))) {                                         \
    GTEST_SKIP() << "no shared data: " << zgeo_test::source(name) << " is absent";                \
  }
