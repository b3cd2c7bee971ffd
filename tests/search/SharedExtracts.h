#pragma once
// The shared OpenStreetMap extracts, read once per test process; null (and
// the test skips) when ../shared/data is absent.
#include <filesystem>
#include <functional>
#include <map>
#include <memory>
#include <string>

#include "osm2cdt/Osm2Cdt.h"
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

// Each shared extract converted once per test process by the builder with
// its defaults into a C (a struct with a TempDir dir and a std::string
// cdt), then completed by `more` (with the extract); null when the shared
// data is absent.
template <class C>
const C* converted_once(const std::string& file,
                        const std::function<void(C&, const zgeo_osm::OsmExtract&, const zgeo_osm::ConvertSummary&)>& more) {
  static std::map<std::string, std::unique_ptr<C>> done;
  if (auto it = done.find(file); it != done.end()) return it->second.get();
  const zgeo_osm::OsmExtract* extract = shared_extract(file);
  if (!extract) return nullptr;
  auto c = std::make_unique<C>();
  zgeo_osm::ConvertOptions options;
  options.input = shared_extract_path(file);
  options.output = c->cdt = c->dir.path("extract.cdt");
  const zgeo_osm::ConvertSummary summary = zgeo_osm::convert_osm(options);
  more(*c, *extract, summary);
  return (done[file] = std::move(c)).get();
}

// The three extracts whose names the search tests and benchmarks use.
inline const char* const kNameExtracts[] = {"monaco.osm.pbf", "andorra.osm.pbf", "north-bayreuth.osm.gz"};

}  // namespace zgeo_test
