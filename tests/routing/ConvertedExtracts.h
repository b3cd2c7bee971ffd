#pragma once
// The shared OpenStreetMap extracts converted at test time by the
// sample-data builder, and managers opened offline over the containers. A
// suite derives ConvertedExtracts<Itself>, so each suite converts on its own
// (the three extracts, or the files its own `extract_files` names); a test
// that converts with options of its own takes convert_extract and
// with_container.
#include <gtest/gtest.h>

#include <filesystem>
#include <functional>
#include <iterator>
#include <map>
#include <string>
#include <type_traits>
#include <vector>

#include "common/core/ProcessState.h"
#include "common/files/GFile.h"
#include "fixtures/ReferenceGraph.h"
#include "fixtures/RoutePairs.h"
#include "mapdata/store/GMapDataManager.h"
#include "osm2cdt/Osm2Cdt.h"
#include "routing/router/GRouter.h"
#include "support/TempDir.h"

namespace zgeo_test {

inline const char* const kExtracts[] = {"monaco.osm.pbf", "andorra.osm.pbf", "north-bayreuth.osm.gz"};

inline std::string shared_data(const std::string& path) { return std::string(ZGEO_SHARED_DATA_DIR) + "/" + path; }
inline std::string source(const std::string& name) { return shared_data("osm/" + name); }

// The extract's name without the file's endings ("monaco" of "monaco.osm.pbf").
inline std::string extract_name(const std::string& file) { return file.substr(0, file.find('.')); }

// The route pairs of an extract ("monaco", ...): ../shared/data/README.md,
// "Route pairs".
inline std::vector<zgeo_fixtures::RoutePair> route_pairs(const std::string& extract) {
  return zgeo_fixtures::read_route_pairs(shared_data("pairs/pairs-" + extract + ".csv"));
}

// The reference graph of a mode over the extract's bounds, built with the
// profile and tables a router prepares for the first pair.
inline zcore::Status build_reference(zgeo_fixtures::ReferenceGraph& graph, zcore::GMapDataManager& manager,
                                     const zcore::GGeoRect& bounds, const zgeo_fixtures::RoutePair& first,
                                     uint16_t options) {
  zcore::GRouter base(&manager);
  const zcore::Status s = base.prepare(first.a, first.b, options);
  return s != zcore::kOk ? s : graph.build(base, manager, bounds);
}

}  // namespace zgeo_test

// Skips the test with a message when the shared data lacks the extract.
#define SKIP_WITHOUT_DATA(name)                                                                    \
  if (!std::filesystem::exists(zgeo_test::source(name))) {                                         \
    GTEST_SKIP() << "no shared data: " << zgeo_test::source(name) << " is absent";                \
  }

namespace zgeo_test {

// Converts the shared extract `file` ("monaco.osm.pbf", ...) into `output`;
// tweak sets builder options beyond input and output.
inline zgeo_osm::ConvertSummary convert_extract(const std::string& file, const std::string& output,
                                                const std::function<void(zgeo_osm::ConvertOptions&)>& tweak = {}) {
  zgeo_osm::ConvertOptions options;
  options.input = source(file);
  options.output = output;
  if (tweak) tweak(options);
  return zgeo_osm::convert_osm(options);
}

// Runs f(manager, bounds of dataset 0), or f(manager), over a manager
// opened offline over the container with its cache root at `cache`, between
// two resets of the process state. A container that does not open is a
// failure, and f does not run.
template <class F>
void with_container(const std::string& container, const std::string& cache, F f) {
  zcore::reset_process_state();
  {
    zcore::GMapDataManager manager;
    auto* file = new zcore::GFile;
    if (file->open(TempDir::widen(container).c_str(), zcore::GFile::kOpenReadOnly) != 0) {
      delete file;
      ADD_FAILURE() << "cannot open " << container;
    } else if (manager.init(file, TempDir::widen(cache).c_str(), 0) != 0) {
      ADD_FAILURE() << "the manager does not start over " << container;
    } else {
      manager.set_online(false);
      if constexpr (std::is_invocable_v<F&, zcore::GMapDataManager&, const zcore::GGeoRect&>)
        f(manager, manager.dataset_bounds(0));
      else
        f(manager);
      manager.shutdown();
    }
  }
  zcore::reset_process_state();
}

template <class Suite>
class ConvertedExtracts : public ::testing::Test {
 protected:
  // The files the suite converts; a suite names others with a public
  // static extract_files of its own.
  static std::vector<std::string> extract_files() { return {std::begin(kExtracts), std::end(kExtracts)}; }

  static void SetUpTestSuite() {
    s_dir = new TempDir;
    for (const std::string& name : Suite::extract_files()) {
      if (!std::filesystem::exists(source(name))) continue;
      const std::string output = s_dir->path(name + ".cdt");
      convert_extract(name, output);
      converted()[name] = output;
    }
  }
  static void TearDownTestSuite() {
    delete s_dir;
    s_dir = nullptr;
    converted().clear();
  }

  // Runs f (as with_container takes it) over the open dataset of an
  // extract with a fresh cache; false when the shared data is absent.
  template <class F>
  bool with_extract(const std::string& name, F f) {
    auto it = converted().find(name);
    if (it == converted().end()) return false;
    TempDir cache;
    with_container(it->second, cache.path(), f);
    return true;
  }

  // Runs f(manager, bounds, pairs) over an extract with its 200 route
  // pairs; false when the shared data is absent.
  template <class F>
  bool with_route_pairs(const std::string& name, F f) {
    const std::vector<zgeo_fixtures::RoutePair> pairs = route_pairs(extract_name(name));
    EXPECT_EQ(pairs.size(), 200u) << name;
    if (pairs.empty()) return false;
    return with_extract(name, [&](zcore::GMapDataManager& manager, const zcore::GGeoRect& bounds) {
      f(manager, bounds, pairs);
    });
  }

  // Runs f(extract name, manager, bounds, pairs) over each of the three
  // extracts with its route pairs, traced by the file; the test is skipped
  // with a message at the first extract the shared data lacks.
  template <class F>
  void for_each_route_pairs(F f) {
    for (const char* file : kExtracts) {
      SCOPED_TRACE(file);
      SKIP_WITHOUT_DATA(file);
      const std::string extract = extract_name(file);
      with_route_pairs(file, [&](zcore::GMapDataManager& manager, const zcore::GGeoRect& bounds,
                                 const std::vector<zgeo_fixtures::RoutePair>& pairs) {
        f(extract, manager, bounds, pairs);
      });
    }
  }

  static std::map<std::string, std::string>& converted() {
    static std::map<std::string, std::string> m;
    return m;
  }
  static inline TempDir* s_dir = nullptr;
};

}  // namespace zgeo_test
