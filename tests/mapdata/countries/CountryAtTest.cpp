// Country questions through a map-data manager over datasets that carry
// country quadtrees (package 82) written by the fixture writer.
#include "mapdata/countries/CountryAt.h"

#include <gtest/gtest.h>

#include <string>
#include <thread>
#include <vector>

#include "common/countries/CountryCodes.h"
#include "common/geometry/Qnr.h"
#include "fixtures/CountryQuadtreeWriter.h"
#include "mapdata/countries/CountryQuadtree.h"
#include "mapdata/ManagerFixture.h"
#include "support/WideText.h"

using namespace zcore;
using namespace zgeo_test;
using zgeo_fixtures::CountryQuadtreeWriter;
using zgeo_fixtures::CountryTreeSpec;

namespace {

constexpr uint32_t kLevel = 4;  // package 82's level in these datasets

PackedGeoCoordinate at_degrees(double latitude, double longitude) {
  return PackedGeoCoordinate::from_packed(packed_from_degrees(latitude, longitude));
}

const PackedGeoCoordinate kDublin = at_degrees(53.3498, -6.2603);
const PackedGeoCoordinate kLondon = at_degrees(51.5074, -0.1278);
const PackedGeoCoordinate kHighlands = at_degrees(57.5, -4.5);  // no country painted; box 1
const PackedGeoCoordinate kBiscay = at_degrees(46.0, -5.0);     // no country painted; no box
const PackedGeoCoordinate kParis = at_degrees(48.8567, 2.3509);
const PackedGeoCoordinate kBerlin = at_degrees(52.5200, 13.4050);
const PackedGeoCoordinate kMadrid = at_degrees(40.4168, -3.7038);  // a node without package 82

uint32_t index_of(const char16_t* code) { return static_cast<uint32_t>(country_index(code)); }

// The tree of a node: unknown, with the level-10 tiles of the given places
// painted with their countries.
zgeo_fixtures::Bytes country_package(uint32_t node,
                                     const std::vector<std::pair<PackedGeoCoordinate, const char16_t*>>& places) {
  CountryTreeSpec spec;
  for (const auto& [place, code] : places) spec.paint(node, qnr_from_point(place, 10), index_of(code));
  return CountryQuadtreeWriter::write(spec, node);
}

// Dublin and London share the north-west node, Paris and Berlin the
// north-east one; Madrid's node has no package 82.
QNodeTree europe(const char16_t* dublin_code = u"IRL") {
  QNodeTree tree;
  const uint32_t west = qnr_from_point(kDublin, kLevel);
  const uint32_t east = qnr_from_point(kParis, kLevel);
  tree.node(west).add(CountryQuadtree::kPackageId, country_package(west, {{kDublin, dublin_code}, {kLondon, u"GBR"}}));
  tree.node(east).add(CountryQuadtree::kPackageId, country_package(east, {{kParis, u"FRA"}, {kBerlin, u"DEU"}}));
  tree.node(qnr_from_point(kMadrid, kLevel)).add(3, {1, 2, 3});
  return tree;
}

Bytes country_header(uint32_t level = kLevel) { return header_body({{CountryQuadtree::kPackageId, level, 0, 0}}); }

class CountryAtTest : public ManagerTest {};
// Run under ThreadSanitizer.
class CountryAtMT : public ManagerTest {};

}  // namespace

TEST_F(CountryAtTest, PositionsGiveTheWrittenCountries) {
  GMapDataManager manager;
  ASSERT_EQ(init(manager, country_header(), europe()), kOk);
  const struct {
    const char* where;
    PackedGeoCoordinate position;
    const char* code;  // null: unknown
    bool left;
  } cases[] = {
      {"Dublin", kDublin, "IRL", true},      // Ireland is listed
      {"London", kLondon, "GBR", true},
      {"Paris", kParis, "FRA", false},
      {"Berlin", kBerlin, "DEU", false},
      {"Highlands", kHighlands, nullptr, true},  // unknown: box 1
      {"Biscay", kBiscay, nullptr, false},      // unknown and in no box
      {"Madrid", kMadrid, nullptr, false},      // no package 82 in the node
      {"Dublin again", kDublin, "IRL", true},
  };
  for (const auto& c : cases) {
    SCOPED_TRACE(c.where);
    const uint32_t index = countryAt(&manager, c.position);
    if (c.code) {
      EXPECT_EQ(u8(country_code_at(c.position, &manager)), c.code);
      EXPECT_EQ(index, index_of(country_code_at(c.position, &manager)));
    } else {
      EXPECT_EQ(index, kUnknownCountry);
      EXPECT_EQ(country_code_at(c.position, &manager), nullptr);
    }
    EXPECT_EQ(isLeftHandTraffic(c.position, &manager), c.left);
  }
}

TEST_F(CountryAtTest, EachNodeIsLoadedOnceWhileItsPositionsFollowEachOther) {
  GMapDataManager manager;
  ASSERT_EQ(init(manager, country_header(), europe()), kOk);
  const CountryCache& cache = manager.countries();
  const struct {
    PackedGeoCoordinate position;
    uint32_t loads;
  } steps[] = {
      {kDublin, 1}, {kLondon, 1}, {kHighlands, 1},  // one node
      {kParis, 2},  {kBerlin, 2},                   // the next
      {kDublin, 3},                                 // only the last node is kept
      {kMadrid, 4}, {kMadrid, 5},                   // a failed load is tried again
      {kParis, 6},
  };
  for (const auto& s : steps) {
    countryAt(&manager, s.position);
    EXPECT_EQ(cache.load_count(), s.loads);
  }
}

TEST_F(CountryAtTest, WithoutCountryDataTheBoxesDecide) {
  GMapDataManager manager;
  ASSERT_EQ(init(manager, header_body({{3, kLevel, 0, 0}}), europe()), kOk);  // package 82 not in the table
  EXPECT_EQ(countryAt(&manager, kDublin), kUnknownCountry);
  EXPECT_EQ(country_code_at(kDublin, &manager), nullptr);
  EXPECT_TRUE(isLeftHandTraffic(kLondon, &manager));  // box 1
  EXPECT_FALSE(isLeftHandTraffic(kParis, &manager));
  EXPECT_EQ(manager.countries().load_count(), 0u);    // nothing asked of the data

  EXPECT_EQ(countryAt(nullptr, kDublin), kUnknownCountry);
  EXPECT_TRUE(isLeftHandTraffic(kLondon, nullptr));
}

TEST_F(CountryAtTest, LevelsNoQnrCanHaveAnswerUnknown) {
  for (uint32_t level : {16u, 100u, 254u}) {
    SCOPED_TRACE(level);
    GMapDataManager manager;
    ASSERT_EQ(init(manager, country_header(level), europe()), kOk);
    EXPECT_EQ(manager.package_level(CountryQuadtree::kPackageId, false), level);
    EXPECT_EQ(countryAt(&manager, kDublin), kUnknownCountry);
    EXPECT_EQ(manager.countries().load_count(), 0u);
  }
}

TEST_F(CountryAtTest, ABrokenPackageAnswersUnknown) {
  QNodeTree tree;
  const uint32_t west = qnr_from_point(kDublin, kLevel);
  zgeo_fixtures::Bytes cut = country_package(west, {{kDublin, u"IRL"}, {kLondon, u"GBR"}});
  cut.resize(cut.size() / 2);
  tree.node(west).add(CountryQuadtree::kPackageId, cut);
  GMapDataManager manager;
  ASSERT_EQ(init(manager, country_header(), tree), kOk);
  EXPECT_EQ(countryAt(&manager, kDublin), kUnknownCountry);
  EXPECT_TRUE(isLeftHandTraffic(kLondon, &manager));   // box 1
  EXPECT_FALSE(isLeftHandTraffic(kBiscay, &manager));
}

TEST_F(CountryAtTest, EachManagerKeepsItsOwnCountries) {
  // The same node holds Ireland in one dataset and Great Britain in the
  // other: two models never answer from each other's cached tree.
  GMapDataManager irish;
  ASSERT_EQ(init(irish, country_header(), europe(u"IRL")), kOk);
  ManagerFiles other_files;
  GMapDataManager british;
  ASSERT_EQ(british.init(other_files.dataset("map.cdt", country_header(), europe(u"GBR")),
                         other_files.root16().c_str(), 0),
            kOk);
  for (int round = 0; round < 3; ++round) {
    SCOPED_TRACE(round);
    EXPECT_EQ(u8(country_code_at(kDublin, &irish)), "IRL");
    EXPECT_EQ(u8(country_code_at(kDublin, &british)), "GBR");
  }
  EXPECT_EQ(irish.countries().load_count(), 1u);
  EXPECT_EQ(british.countries().load_count(), 1u);

  // A shut-down manager has no data and no cached tree left.
  british.shutdown();
  EXPECT_EQ(countryAt(&british, kDublin), kUnknownCountry);
  EXPECT_EQ(u8(country_code_at(kDublin, &irish)), "IRL");
}

TEST_F(CountryAtMT, ThreadsShareOneManagersCountries) {
  GMapDataManager manager;
  ASSERT_EQ(init(manager, country_header(), europe()), kOk);
  const uint32_t irl = index_of(u"IRL"), fra = index_of(u"FRA");
  std::vector<std::thread> threads;
  std::vector<int> wrong(4, 0);
  for (int t = 0; t < 4; ++t) {
    threads.emplace_back([&, t] {
      for (int i = 0; i < 200; ++i) {
        const bool west = (i + t) % 2 == 0;
        const uint32_t index = countryAt(&manager, west ? kDublin : kParis);
        if (index != (west ? irl : fra)) ++wrong[t];
      }
    });
  }
  for (std::thread& t : threads) t.join();
  EXPECT_EQ(wrong, std::vector<int>(4, 0));
}
