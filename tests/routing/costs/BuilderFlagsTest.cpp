// The builder's attribute flags read as the router reads them: avoid
// tunnels skips what tunnel=yes marks, avoid tolls what toll=yes marks, and
// the through-traffic penalty falls on the roads the builder discourages
// and on no other flag.
#include <gtest/gtest.h>

#include <map>
#include <string>

#include "osm2cdt/OsmMapping.h"
#include "routing/costs/EdgeCost.h"
#include "routing/costs/RouterOptions.h"

namespace {

using zcore::EdgeFilter;

// An in-memory tag source for one road. It owns copies of its keys and values, so pointers from
// get stay good as long as the object lives.
class Tags : public zgeo_osm::TagSource {
 public:
  Tags(std::initializer_list<std::pair<const std::string, std::string>> tags) : m_tags(tags) {}
  // A missing key gives nullptr, not an empty string, so the mapping can tell an absent tag from a
  // present one. The key is turned into a std::string for the lookup and so must not be null.
  const char* get(const char* key) const override {
    auto it = m_tags.find(key);
    return it == m_tags.end() ? nullptr : it->second.c_str();
  }

 private:
  std::map<std::string, std::string> m_tags;
};

// Runs the builder's two steps, tags to road and road to flags. EXPECT_TRUE does not stop the
// test, so the check in the return keeps an empty optional from being dereferenced; a refused road
// then reads as flags 0.
uint16_t flags_of(const Tags& tags) {
  const auto road = zgeo_osm::map_road_tags(tags);
  EXPECT_TRUE(road.has_value());
  return road ? zgeo_osm::attribute_flags(*road) : 0;
}

TEST(BuilderFlagsTest, TheRouterReadsTheBuildersFlags) {
  // All three words share 0x0340. Tunnels add 0x08 and tolls add 0x20, so a plain row has no avoid
  // option set.
  constexpr uint16_t kTunnels = 0x0348, kTolls = 0x0360, kPlain = 0x0340;
  struct Row {
    const char* what;
    Tags tags;
    uint16_t options;
    EdgeFilter filter;
    uint32_t penalty;
  } rows[] = {
      {"tunnel, avoid tunnels", {{"highway", "primary"}, {"tunnel", "yes"}}, kTunnels, EdgeFilter::kTunnel, 0},
      {"tunnel, avoid tolls", {{"highway", "primary"}, {"tunnel", "yes"}}, kTolls, EdgeFilter::kNone, 0},
      {"culvert is no tunnel", {{"highway", "primary"}, {"tunnel", "culvert"}}, kTunnels, EdgeFilter::kNone, 0},
      {"toll, avoid tolls", {{"highway", "motorway"}, {"toll", "yes"}}, kTolls, EdgeFilter::kToll, 0},
      {"toll, avoid tunnels", {{"highway", "trunk"}, {"toll", "yes"}}, kTunnels, EdgeFilter::kNone, 0},
      {"service road: penalty", {{"highway", "service"}, {"service", "driveway"}}, kPlain, EdgeFilter::kNone, 500},
      {"track: penalty", {{"highway", "track"}}, kPlain, EdgeFilter::kNone, 500},
      {"destination only: penalty", {{"highway", "residential"}, {"access", "destination"}}, kPlain, EdgeFilter::kNone,
       500},
      {"link road: no penalty", {{"highway", "motorway_link"}}, kPlain, EdgeFilter::kNone, 0},
      {"living street: no penalty", {{"highway", "living_street"}}, kPlain, EdgeFilter::kNone, 0},
      {"roundabout: no penalty", {{"highway", "tertiary"}, {"junction", "roundabout"}}, kPlain, EdgeFilter::kNone, 0},
      {"tunnel toll motorway: no penalty", {{"highway", "motorway"}, {"tunnel", "yes"}, {"toll", "yes"}}, kPlain,
       EdgeFilter::kNone, 0},
  };
  for (const Row& r : rows) {
    const uint16_t flags = flags_of(r.tags);
    // The profile, package and start argument stay the same for every row, which leaves the option
    // word and the built flags to decide the filter.
    EXPECT_EQ(zcore::edge_filter(r.options, false, 0, flags, 55), r.filter) << r.what;
    // The flags go in once as the first argument and once as the second, with 0 on the other side:
    // the penalty is 500 whichever side carries the mark.
    EXPECT_EQ(zcore::through_traffic_penalty(flags, 0, false, false, false), r.penalty) << r.what;
    EXPECT_EQ(zcore::through_traffic_penalty(0, flags, false, false, false), r.penalty) << r.what;
  }
  // Each of the last three arguments, set on its own, brings the penalty of a service road down to
  // 0.
  const uint16_t service = flags_of({{"highway", "service"}, {"service", "alley"}});
  EXPECT_EQ(zcore::through_traffic_penalty(service, 0, true, false, false), 0u);
  EXPECT_EQ(zcore::through_traffic_penalty(service, 0, false, true, false), 0u);
  EXPECT_EQ(zcore::through_traffic_penalty(service, 0, false, false, true), 0u);
}

}  // namespace
