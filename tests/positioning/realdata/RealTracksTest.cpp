// GPS tracks matched on the shared extracts, converted once for the suite
// by the sample-data builder; skipped with a message without the shared
// data.
#include <gtest/gtest.h>

#include <filesystem>
#include <map>
#include <sstream>
#include <string>
#include <vector>

#include "common/core/ProcessState.h"
#include "common/files/GFile.h"
#include "common/geometry/PolylineGeometry.h"
#include "match/TrackMatcher.h"
#include "mapdata/roads/RoadElementLookups.h"
#include "mapdata/store/GMapDataManager.h"
#include "osm2cdt/Osm2Cdt.h"
#include "support/TempDir.h"

namespace zgeo_test {
namespace {

std::string shared_data(const std::string& path) { return std::string(ZGEO_SHARED_DATA_DIR) + "/" + path; }

const char* const kAndorraTrack = "gps/andorra_for_map_matching.gpx";
const char* const kBerlinTracks = "gps/berlin_gps_traces.csv.gz";

class RealTracksTest : public ::testing::Test {
 protected:
  static void SetUpTestSuite() {
    s_dir = new TempDir;
    for (const char* name : {"andorra.osm.pbf", "berlin-siegessaeule.osm.gz"}) {
      if (!std::filesystem::exists(shared_data(std::string("osm/") + name))) continue;
      zgeo_osm::ConvertOptions options;
      options.input = shared_data(std::string("osm/") + name);
      options.output = s_dir->path(std::string(name) + ".cdt");
      zgeo_osm::convert_osm(options);
      containers()[name] = options.output;
    }
  }
  static void TearDownTestSuite() {
    delete s_dir;
    s_dir = nullptr;
    containers().clear();
  }
  static std::map<std::string, std::string>& containers() {
    static std::map<std::string, std::string> m;
    return m;
  }

  // Runs f over an open manager of the converted extract.
  template <class F>
  void with_extract(const std::string& name, F f) {
    zcore::reset_process_state();
    {
      TempDir cache;
      zcore::GMapDataManager manager;
      auto* file = new zcore::GFile;
      ASSERT_EQ(file->open(TempDir::widen(containers()[name]).c_str(), zcore::GFile::kOpenReadOnly), 0u);
      ASSERT_EQ(manager.init(file, cache.u16().c_str(), 0), 0u);
      manager.set_online(false);
      f(manager);
      manager.shutdown();
    }
    zcore::reset_process_state();
  }

  static inline TempDir* s_dir = nullptr;
};

#define SKIP_WITHOUT(extract, track)                                                             \
  if (!containers().count(extract) || !std::filesystem::exists(shared_data(track))) {            \
    GTEST_SKIP() << "no shared data: " << extract << " or " << shared_data(track) << " is absent"; \
  }

// The smaller angle between two headings in 1/512 turns.
int32_t heading_gap(int32_t a, int32_t b) {
  const int32_t d = ((a - b) % 512 + 512) % 512;
  return d > 256 ? 512 - d : d;
}

// The nearest road of classes 0 to 8 within the radius, by a plain scan of
// the elements collected around the point: its distance, or none.
uint32_t nearest_road_m(zcore::GMapDataManager& manager, const zcore::PackedGeoCoordinate& p, uint32_t radius) {
  zcore::GVector<zcore::GRoadElement> elements;
  zcore::PackedGeoCoordinate low, high;
  EXPECT_EQ(zcore::collect_road_elements(&manager, p, elements, &low, &high, &radius, false), zcore::kOk);
  uint32_t best = 0xFFFFFFFF;
  for (const zcore::GRoadElement& e : elements) {
    zcore::PackedGeoCoordinate q;
    uint16_t index = 0;
    uint32_t d = 0;
    if (zcore::nearest_point_on_polyline(p, *e.points(), q, index, d) && d < best) best = d;
  }
  return best;
}

TEST_F(RealTracksTest, AndorraTrackMatchedWithin20mAlongItsCourse) {
  SKIP_WITHOUT("andorra.osm.pbf", kAndorraTrack);
  std::vector<zgeo_match::TrackPoint> track;
  std::string error;
  ASSERT_TRUE(zgeo_match::read_track(shared_data(kAndorraTrack), track, error)) << error;
  ASSERT_EQ(track.size(), 21u);
  with_extract("andorra.osm.pbf", [&](zcore::GMapDataManager& manager) {
    zgeo_match::MatchSummary summary;
    const auto fixes = zgeo_match::match_track(manager, track, {8.0, 1000}, summary);
    ASSERT_EQ(fixes.size(), 21u);
    uint32_t lagging = 0;
    for (size_t i = 0; i < fixes.size(); ++i) {
      const zgeo_match::MatchedFix& m = fixes[i];
      EXPECT_EQ(m.status, 0u) << i;
      EXPECT_TRUE(m.on_road) << i;
      // Where the track leaves the road it followed at a shallow fork, the
      // rival on the other branch wins by less than 40 and takes over only on
      // its sixth clear win: the fixes meanwhile lie farther from the branch
      // still matched.
      if (m.rival_count == 0) {
        EXPECT_LE(m.distance_m, 20u) << i;
      } else {
        EXPECT_LE(m.distance_m, 40u) << i;
        ++lagging;
      }
      if (i > 0) {
        EXPECT_LE(heading_gap(m.heading, static_cast<int32_t>(m.course / 6.283185307179586 * 512)), 64) << i;
      }
    }
    EXPECT_EQ(summary.on_road, 21u);
    EXPECT_EQ(summary.failed, 0u);
    EXPECT_LE(lagging, 5u);
    std::cout << "andorra: " << lagging << " fixes while a rival counts, median " << summary.median_m << " m, largest " << summary.max_m << " m, takeovers "
              << summary.rival_takeovers << "\n";
  });
}

TEST_F(RealTracksTest, BerlinTrack29ThroughTheParkGetsAMatchForEveryFix) {
  SKIP_WITHOUT("berlin-siegessaeule.osm.gz", kBerlinTracks);
  std::vector<zgeo_match::TrackPoint> track;
  std::string error;
  ASSERT_TRUE(zgeo_match::read_track(shared_data(kBerlinTracks) + ":29", track, error)) << error;
  ASSERT_GT(track.size(), 300u);
  with_extract("berlin-siegessaeule.osm.gz", [&](zcore::GMapDataManager& manager) {
    zgeo_match::MatchSummary summary;
    const auto fixes = zgeo_match::match_track(manager, track, {8.0, 1000}, summary);
    uint32_t off_road = 0;
    for (size_t i = 0; i < fixes.size(); ++i) {
      const zgeo_match::MatchedFix& m = fixes[i];
      ASSERT_EQ(m.status, 0u) << i;
      ASSERT_TRUE(m.matched) << i;
      if (m.on_road) {
        EXPECT_LE(m.distance_m, 60u) << i;
      } else {
        ++off_road;
        EXPECT_EQ(m.distance_m, 0u) << i;
        EXPECT_GT(nearest_road_m(manager, m.fix, 60), 60u) << i;
      }
    }
    EXPECT_EQ(summary.matched, fixes.size());
    EXPECT_GT(off_road, 0u);
    EXPECT_EQ(summary.failed, 0u);
    std::cout << "berlin 29: " << fixes.size() << " fixes, " << summary.on_road << " on a road, median "
              << summary.median_m << " m, largest " << summary.max_m << " m, takeovers " << summary.rival_takeovers
              << "\n";
  });
}

TEST_F(RealTracksTest, MatchToolPrintsBothTracks) {
  SKIP_WITHOUT("andorra.osm.pbf", kAndorraTrack);
  SKIP_WITHOUT("berlin-siegessaeule.osm.gz", kBerlinTracks);
  struct Row {
    std::string container, track;
    size_t lines;
  };
  const Row rows[] = {{containers()["andorra.osm.pbf"], shared_data(kAndorraTrack), 21},
                      {containers()["berlin-siegessaeule.osm.gz"], shared_data(kBerlinTracks) + ":29", 0}};
  for (const Row& row : rows) {
    std::ostringstream out, err;
    zcore::reset_process_state();
    EXPECT_EQ(zgeo_match::run_match_tool({row.container, row.track, "--speed", "8"}, out, err), 0) << err.str();
    zcore::reset_process_state();
    const std::string text = out.str();
    EXPECT_NE(text.find("failed 0;"), std::string::npos) << text;
    EXPECT_NE(text.find("rival takeovers"), std::string::npos);
    if (row.lines) {
      EXPECT_NE(text.find("fixes 21, matched 21, on a road 21"), std::string::npos) << text;
    }
    std::cout << text.substr(text.rfind("fixes ")) << std::flush;
  }
  std::ostringstream out, err;
  EXPECT_EQ(zgeo_match::run_match_tool({"only-one"}, out, err), 1);
  EXPECT_EQ(zgeo_match::run_match_tool({"a.cdt", "t.gpx", "--speed", "-1"}, out, err), 1);
}

}  // namespace
}  // namespace zgeo_test
