// The corridor files of the shared extracts, converted at test time with
// the builder's --quadroute: deterministic bytes, loaded through the
// manager's hooks, and for the 200 route pairs of each extract every
// corridor found a chain of edge-adjacent quads near both ends.
#include <gtest/gtest.h>

#include <cstdlib>
#include <filesystem>
#include <fstream>
#include <iostream>
#include <string>
#include <vector>

#include "common/geometry/Qnr.h"
#include "mapdata/store/GMapDataHooks.h"
#include "mapdata/store/GMapDataManager.h"
#include "osm2cdt/Osm2Cdt.h"
#include "routing/ConvertedExtracts.h"
#include "routing/corridor/QuadRouting.h"
#include "support/TempDir.h"

namespace {

uint32_t quad_of(const zcore::PackedGeoCoordinate& p) { return zcore::qnr_from_point(p, 14); }

// The larger of the column and row differences, so a diagonal neighbour is at distance 1; (5,7)
// and (6,9) are 2 apart. The casts to int come before the subtraction because unsigned differences
// would wrap.
int distance_in_quads(uint32_t a, uint32_t b) {
  uint32_t ax = 0, ay = 0, bx = 0, by = 0;
  zcore::qnr_split(a, ax, ay);
  zcore::qnr_split(b, bx, by);
  return std::max(std::abs(int(ax) - int(bx)), std::abs(int(ay) - int(by)));
}

// Reads in binary mode so that no byte is translated. A file that cannot be opened gives an empty
// vector, not an error.
std::vector<uint8_t> bytes_of(const std::string& path) {
  std::ifstream in(path, std::ios::binary);
  return {std::istreambuf_iterator<char>(in), std::istreambuf_iterator<char>()};
}

TEST(CorridorExtractTest, ConvertedExtractsShipCorridorFiles) {
  if (!std::filesystem::exists(zgeo_test::shared_data("osm")))
    GTEST_SKIP() << "no shared data in " << zgeo_test::shared_data("");
  // Has to come before a manager is opened, since the corridor file is loaded through these hooks
  // while the manager starts.
  zcore::QuadRouting::register_hooks();
  for (const char* file : zgeo_test::kExtracts) {
    SCOPED_TRACE(file);
    // Passes over this extract only; the others are still converted and checked.
    if (!std::filesystem::exists(zgeo_test::source(file))) continue;
    const std::string extract = zgeo_test::extract_name(file);
    zgeo_test::TempDir dir;
    const std::string container = dir.path("map.cdt");
    const zgeo_osm::ConvertSummary summary = zgeo_test::convert_extract(
        file, container, [&](zgeo_osm::ConvertOptions& options) { options.quadroute = dir.path("quadroute.dat"); });
    // Checked before the bytes are compared, because two missing files would both read as empty
    // and count as equal.
    ASSERT_TRUE(summary.quadroute.written);
    // The same container gives the same bytes.
    const zgeo_osm::QuadRouteSummary again = zgeo_osm::write_quad_route_file(container, dir.path("again.dat"));
    // The second file is written from the finished container without converting again, so the
    // comparison concerns the corridor writer alone.
    EXPECT_EQ(bytes_of(dir.path("quadroute.dat")), bytes_of(dir.path("again.dat")));
    EXPECT_EQ(again.stats.cut_sides, summary.quadroute.stats.cut_sides);

    // The corridor file lies beside the cache.
    zgeo_test::with_container(container, dir.path("cache"), [&](zcore::GMapDataManager& manager) {
      // The table is looked up by the root of the manager's cache. That is why the cache is placed
      // in the same directory as quadroute.dat.
      ASSERT_NE(zcore::find_corridor_table(manager.disk_cache().root()), nullptr);  // the file loaded
      uint32_t found = 0, pairs = 0;
      for (const zgeo_fixtures::RoutePair& p : zgeo_test::route_pairs(extract)) {
        ++pairs;
        const uint32_t s = quad_of(p.a), t = quad_of(p.b);
        zcore::QuadRouting q(&manager);
        zcore::GVector<uint32_t> corridor;
        uint32_t sr = 0, tr = 0;
        // A non-zero result means no corridor for this pair, which is allowed: the pair is
        // skipped, and the number found is only printed.
        if (q.route(zcore::ElementId{}, zcore::ElementId{}, s, t, 0, 0, corridor, &sr, &tr) != 0) continue;
        ++found;
        ASSERT_FALSE(corridor.empty());
        // The corridor runs backwards, from the destination quad t to the start quad s. Either end
        // may lie up to two quads away from its point.
        EXPECT_LE(distance_in_quads(corridor[0], t), 2);
        EXPECT_LE(distance_in_quads(corridor[corridor.size() - 1], s), 2);
        for (uint32_t i = 1; i < corridor.size(); ++i) {
          uint32_t ax = 0, ay = 0, bx = 0, by = 0;
          zcore::qnr_split(corridor[i - 1], ax, ay);
          zcore::qnr_split(corridor[i], bx, by);
          // A sum of 1 means the two quads share an edge. A repeated quad would give 0 and a
          // diagonal step 2, so both fail.
          ASSERT_EQ(std::abs(int(ax) - int(bx)) + std::abs(int(ay) - int(by)), 1) << "pair " << pairs << " step " << i;
        }
      }
      // Also catches a pair list that came back empty, for which the loop above would check
      // nothing.
      EXPECT_EQ(pairs, 200u);
      std::cout << extract << ": corridor file " << summary.quadroute.bytes << " bytes, "
                << summary.quadroute.stats.quads << " quads, " << summary.quadroute.stats.crossings
                << " crossings, sides cut at 32 crossings: " << summary.quadroute.stats.cut_sides << "; corridors for "
                << found << " of " << pairs << " pairs\n";
    });
  }
  // Takes the hooks out again, as they are process-wide and would otherwise stay in force for
  // later tests.
  zcore::set_corridor_file_hooks(nullptr, nullptr);
}

}  // namespace
