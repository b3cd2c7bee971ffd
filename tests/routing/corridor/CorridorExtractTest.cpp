// The corridor files of the shared extracts, converted at test time with
// the builder's --quadroute: deterministic bytes, loaded through the
// manager's hooks, and for the 200 route pairs of each extract every
// corridor found a chain of edge-adjacent quads near both ends.
#include <gtest/gtest.h>

#include <cstdlib>
#include <filesystem>
#include <fstream>
#include <iostream>
#include <sstream>
#include <string>
#include <vector>

#include "common/core/ProcessState.h"
#include "common/files/GFile.h"
#include "common/geometry/Qnr.h"
#include "mapdata/store/GMapDataHooks.h"
#include "mapdata/store/GMapDataManager.h"
#include "osm2cdt/Osm2Cdt.h"
#include "routing/corridor/QuadRouting.h"
#include "support/TempDir.h"

namespace {

struct Extract {
  const char* file;
  const char* pairs;
};
const Extract kExtracts[] = {{"monaco.osm.pbf", "monaco"}, {"andorra.osm.pbf", "andorra"},
                             {"north-bayreuth.osm.gz", "north-bayreuth"}};

std::string data(const std::string& path) { return std::string(ZGEO_SHARED_DATA_DIR) + "/" + path; }

std::vector<std::vector<double>> read_pairs(const std::string& path) {
  std::vector<std::vector<double>> out;
  std::ifstream in(path);
  std::string line;
  std::getline(in, line);  // the header
  while (std::getline(in, line)) {
    std::vector<double> v;
    std::stringstream fields(line);
    for (std::string f; std::getline(fields, f, ',');) v.push_back(std::atof(f.c_str()));
    if (v.size() == 4) out.push_back(v);
  }
  return out;
}

uint32_t quad_of(double lat, double lon) {
  return zcore::qnr_from_point(zcore::PackedGeoCoordinate::from_packed(zcore::packed_from_degrees(lat, lon)), 14);
}

int distance_in_quads(uint32_t a, uint32_t b) {
  uint32_t ax = 0, ay = 0, bx = 0, by = 0;
  zcore::qnr_split(a, ax, ay);
  zcore::qnr_split(b, bx, by);
  return std::max(std::abs(int(ax) - int(bx)), std::abs(int(ay) - int(by)));
}

std::vector<uint8_t> bytes_of(const std::string& path) {
  std::ifstream in(path, std::ios::binary);
  return {std::istreambuf_iterator<char>(in), std::istreambuf_iterator<char>()};
}

TEST(CorridorExtractTest, ConvertedExtractsShipCorridorFiles) {
  if (!std::filesystem::exists(data("osm"))) GTEST_SKIP() << "no shared data in " << data("");
  zcore::QuadRouting::register_hooks();
  for (const Extract& e : kExtracts) {
    SCOPED_TRACE(e.file);
    if (!std::filesystem::exists(data(std::string("osm/") + e.file))) continue;
    zcore::reset_process_state();
    zgeo_test::TempDir dir;
    zgeo_osm::ConvertOptions options;
    options.input = data(std::string("osm/") + e.file);
    options.output = dir.path("map.cdt");
    options.quadroute = dir.path("quadroute.dat");
    const zgeo_osm::ConvertSummary summary = zgeo_osm::convert_osm(options);
    ASSERT_TRUE(summary.quadroute.written);
    // The same container gives the same bytes.
    const zgeo_osm::QuadRouteSummary again = zgeo_osm::write_quad_route_file(options.output, dir.path("again.dat"));
    EXPECT_EQ(bytes_of(dir.path("quadroute.dat")), bytes_of(dir.path("again.dat")));
    EXPECT_EQ(again.stats.cut_sides, summary.quadroute.stats.cut_sides);

    zcore::GMapDataManager manager;
    auto* file = new zcore::GFile;
    ASSERT_EQ(file->open(zgeo_test::TempDir::widen(options.output).c_str(), zcore::GFile::kOpenReadOnly), 0u);
    ASSERT_EQ(manager.init(file, dir.u16("cache").c_str(), 0), 0u);
    manager.set_online(false);
    ASSERT_NE(zcore::find_corridor_table(manager.disk_cache().root()), nullptr);  // the file loaded

    uint32_t found = 0, pairs = 0;
    for (const std::vector<double>& p : read_pairs(data(std::string("pairs/pairs-") + e.pairs + ".csv"))) {
      ++pairs;
      const uint32_t s = quad_of(p[0], p[1]), t = quad_of(p[2], p[3]);
      zcore::QuadRouting q(&manager);
      zcore::GVector<uint32_t> corridor;
      uint32_t sr = 0, tr = 0;
      if (q.route(zcore::ElementId{}, zcore::ElementId{}, s, t, 0, 0, corridor, &sr, &tr) != 0) continue;
      ++found;
      ASSERT_FALSE(corridor.empty());
      EXPECT_LE(distance_in_quads(corridor[0], t), 2);
      EXPECT_LE(distance_in_quads(corridor[corridor.size() - 1], s), 2);
      for (uint32_t i = 1; i < corridor.size(); ++i) {
        uint32_t ax = 0, ay = 0, bx = 0, by = 0;
        zcore::qnr_split(corridor[i - 1], ax, ay);
        zcore::qnr_split(corridor[i], bx, by);
        ASSERT_EQ(std::abs(int(ax) - int(bx)) + std::abs(int(ay) - int(by)), 1) << "pair " << pairs << " step " << i;
      }
    }
    manager.shutdown();
    EXPECT_EQ(pairs, 200u);
    std::cout << e.pairs << ": corridor file " << summary.quadroute.bytes << " bytes, " << summary.quadroute.stats.quads
              << " quads, " << summary.quadroute.stats.crossings << " crossings, sides cut at 32 crossings: "
              << summary.quadroute.stats.cut_sides << "; corridors for " << found << " of " << pairs << " pairs\n";
  }
  zcore::set_corridor_file_hooks(nullptr, nullptr);
}

}  // namespace
