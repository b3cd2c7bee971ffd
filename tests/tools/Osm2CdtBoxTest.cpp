// The builder's box in every layer: a small extract with a road, a point of
// interest, an address, a place, a park, a building, a stream and a railway
// inside the box, the same outside it, lines and an area across its border,
// and a country whose border crosses the box. Converted with the box, no
// package of any QNode lies outside it and every point read back lies inside;
// the level-14 QNodes wholly inside it hold what the whole conversion holds
// there. Monaco converted with the western box holds only the level-14
// QNodes the box touches.
#include <gtest/gtest.h>

#include <cmath>
#include <filesystem>
#include <fstream>
#include <map>
#include <set>
#include <string>
#include <vector>

#include "common/geometry/Qnr.h"
#include "mapdata/container/GMapDataHeader.h"
#include "mapdata/countries/CountryAt.h"
#include "common/countries/CountryCodes.h"
#include "mapdata/decoders/GSegmentNoIdDecoder.h"
#include "mapdata/names/CityNamePackage.h"
#include "osm2cdt/BoxCut.h"
#include "osm2cdt/Osm2Cdt.h"
#include "support/MapDataFiles.h"
#include "tools/DatasetReadBack.h"
#include "tools/OsmPoint.h"

namespace zgeo_test {
namespace {

using zcore::PackedGeoCoordinate;
using zgeo_osm::GeoBox;
using zgeo_osm::NodeLocation;

// Inside: the level-14 tile from 7.4048 to 7.4268 E and 43.7256 to 43.7476 N
// lies wholly in the box; outside: everything again 0.07 degrees further
// east, in other tiles up to level 12; across: lines and an area over the
// east border, and a country whose border enters the box from the east.
const GeoBox kBox{7.400, 43.720, 7.440, 43.760};

const char* kBoxFixture = R"(<?xml version='1.0' encoding='UTF-8'?>
<osm version='0.6' generator='test'>
  <node id='1' lat='43.7350' lon='7.4100'/>
  <node id='2' lat='43.7350' lon='7.4200'/>
  <node id='3' lat='43.7360' lon='7.4120'><tag k='amenity' v='hospital'/><tag k='name' v='Hôpital Dedans'/></node>
  <node id='4' lat='43.7352' lon='7.4150'><tag k='addr:housenumber' v='5'/><tag k='addr:street' v='Rue Dedans'/>
    <tag k='addr:city' v='Dedans'/></node>
  <node id='5' lat='43.7370' lon='7.4150'><tag k='place' v='village'/><tag k='name' v='Dedans'/></node>
  <node id='11' lat='43.7310' lon='7.4110'/>
  <node id='12' lat='43.7310' lon='7.4140'/>
  <node id='13' lat='43.7330' lon='7.4140'/>
  <node id='14' lat='43.7330' lon='7.4110'/>
  <node id='15' lat='43.7380' lon='7.4110'/>
  <node id='16' lat='43.7380' lon='7.4115'/>
  <node id='17' lat='43.7384' lon='7.4115'/>
  <node id='18' lat='43.7384' lon='7.4110'/>
  <node id='19' lat='43.7390' lon='7.4100'/>
  <node id='20' lat='43.7395' lon='7.4200'/>
  <node id='21' lat='43.7400' lon='7.4100'/>
  <node id='22' lat='43.7405' lon='7.4200'/>
  <way id='1'><nd ref='1'/><nd ref='2'/><tag k='highway' v='residential'/><tag k='name' v='Rue Dedans'/></way>
  <way id='10'><nd ref='11'/><nd ref='12'/><nd ref='13'/><nd ref='14'/><nd ref='11'/>
    <tag k='leisure' v='park'/><tag k='name' v='Parc Dedans'/></way>
  <way id='11'><nd ref='15'/><nd ref='16'/><nd ref='17'/><nd ref='18'/><nd ref='15'/><tag k='building' v='yes'/></way>
  <way id='12'><nd ref='19'/><nd ref='20'/><tag k='waterway' v='stream'/></way>
  <way id='13'><nd ref='21'/><nd ref='22'/><tag k='railway' v='rail'/></way>

  <node id='101' lat='43.7350' lon='7.4800'/>
  <node id='102' lat='43.7350' lon='7.4900'/>
  <node id='103' lat='43.7360' lon='7.4820'><tag k='amenity' v='hospital'/><tag k='name' v='Hôpital Dehors'/></node>
  <node id='104' lat='43.7352' lon='7.4850'><tag k='addr:housenumber' v='7'/><tag k='addr:street' v='Rue Dehors'/>
    <tag k='addr:city' v='Dehors'/></node>
  <node id='105' lat='43.7370' lon='7.4850'><tag k='place' v='village'/><tag k='name' v='Dehors'/></node>
  <node id='111' lat='43.7310' lon='7.4810'/>
  <node id='112' lat='43.7310' lon='7.4840'/>
  <node id='113' lat='43.7330' lon='7.4840'/>
  <node id='114' lat='43.7330' lon='7.4810'/>
  <node id='115' lat='43.7380' lon='7.4810'/>
  <node id='116' lat='43.7380' lon='7.4815'/>
  <node id='117' lat='43.7384' lon='7.4815'/>
  <node id='118' lat='43.7384' lon='7.4810'/>
  <node id='119' lat='43.7390' lon='7.4800'/>
  <node id='120' lat='43.7395' lon='7.4900'/>
  <node id='121' lat='43.7400' lon='7.4800'/>
  <node id='122' lat='43.7405' lon='7.4900'/>
  <way id='101'><nd ref='101'/><nd ref='102'/><tag k='highway' v='residential'/><tag k='name' v='Rue Dehors'/></way>
  <way id='110'><nd ref='111'/><nd ref='112'/><nd ref='113'/><nd ref='114'/><nd ref='111'/>
    <tag k='leisure' v='park'/><tag k='name' v='Parc Dehors'/></way>
  <way id='111'><nd ref='115'/><nd ref='116'/><nd ref='117'/><nd ref='118'/><nd ref='115'/><tag k='building' v='yes'/></way>
  <way id='112'><nd ref='119'/><nd ref='120'/><tag k='waterway' v='stream'/></way>
  <way id='113'><nd ref='121'/><nd ref='122'/><tag k='railway' v='rail'/></way>

  <node id='201' lat='43.7450' lon='7.4300'/>
  <node id='202' lat='43.7450' lon='7.4500'/>
  <node id='211' lat='43.7420' lon='7.4300'/>
  <node id='212' lat='43.7420' lon='7.4500'/>
  <node id='213' lat='43.7440' lon='7.4500'/>
  <node id='214' lat='43.7440' lon='7.4300'/>
  <node id='221' lat='43.7460' lon='7.4300'/>
  <node id='222' lat='43.7465' lon='7.4500'/>
  <node id='231' lat='43.7470' lon='7.4300'/>
  <node id='232' lat='43.7475' lon='7.4500'/>
  <way id='201'><nd ref='201'/><nd ref='202'/><tag k='highway' v='residential'/><tag k='name' v='Rue Travers'/></way>
  <way id='210'><nd ref='211'/><nd ref='212'/><nd ref='213'/><nd ref='214'/><nd ref='211'/>
    <tag k='landuse' v='residential'/><tag k='name' v='Quartier Travers'/></way>
  <way id='220'><nd ref='221'/><nd ref='222'/><tag k='waterway' v='stream'/></way>
  <way id='230'><nd ref='231'/><nd ref='232'/><tag k='railway' v='rail'/></way>

  <node id='301' lat='43.7000' lon='7.3500'/>
  <node id='302' lat='43.7000' lon='7.5000'/>
  <node id='303' lat='43.7500' lon='7.5000'/>
  <node id='304' lat='43.7500' lon='7.4300'/>
  <node id='305' lat='43.7800' lon='7.4300'/>
  <node id='306' lat='43.7800' lon='7.3500'/>
  <way id='301'><nd ref='301'/><nd ref='302'/><nd ref='303'/><nd ref='304'/><nd ref='305'/><nd ref='306'/>
    <nd ref='301'/></way>
  <relation id='300'><member type='way' ref='301' role='outer'/>
    <tag k='type' v='boundary'/><tag k='boundary' v='administrative'/><tag k='admin_level' v='2'/>
    <tag k='name' v='Testland'/><tag k='ISO3166-1:alpha3' v='MCO'/></relation>
</osm>
)";

// Inside the box widened by one step of a package's grid (its points are
// rounded to multiples of 2^shift).
bool near_box(PackedGeoCoordinate p, const GeoBox& box, uint32_t shift) {
  double lon = 0, lat = 0;
  zgeo_osm::map_point_degrees(p, lon, lat);
  const double step = std::ldexp(360.0, static_cast<int>(shift) - 32);
  return GeoBox{box.west - step, box.south - step, box.east + step, box.north + step}.contains(lon, lat);
}

// Every node of a written container with the packages it carries.
Walk walk_container(const std::string& path) {
  TempDir scratch;
  Walk walk;
  auto* file = new zcore::GFileRef;
  file->add_reference();
  EXPECT_EQ(file->open(TempDir::widen(path).c_str(), zcore::GFile::kOpenReadOnly), 0u);
  zcore::GMapDataHeader header;
  EXPECT_EQ(header.read_header(*file), 0u);
  zcore::GMemoryCounter counter;
  walk_tree(counter, file, header.total_size, 0, 1, walk, 1000000);
  EXPECT_EQ(walk.status, 0u);
  file->remove_reference();
  return walk;
}

// The (qnr, package) pairs of nodes that carry packages.
std::set<std::pair<uint32_t, uint32_t>> packages_of(const Walk& walk) {
  std::set<std::pair<uint32_t, uint32_t>> out;
  for (const auto& [qnr, node] : walk.nodes)
    for (const auto& [id, body] : node.packages) out.insert({qnr, id});
  return out;
}

class Osm2CdtBoxTest : public ::testing::Test {
 protected:
  zgeo_osm::ConvertSummary convert(const std::string& output, std::optional<GeoBox> box) {
    std::ofstream(dir.path("box.osm"), std::ios::binary) << kBoxFixture;
    zgeo_osm::ConvertOptions o;
    o.input = dir.path("box.osm");
    o.output = output;
    o.box = box;
    o.city_index = output + ".index";
    std::filesystem::create_directory(o.city_index);
    return zgeo_osm::convert_osm(o);
  }
  TempDir dir;
};

TEST_F(Osm2CdtBoxTest, EveryPackageHoldsOnlyWhatLiesInTheBox) {
  const std::string full = dir.path("full.cdt"), cut = dir.path("cut.cdt");
  const zgeo_osm::ConvertSummary whole = convert(full, std::nullopt);
  const zgeo_osm::ConvertSummary boxed = convert(cut, kBox);
  const auto full_packages = packages_of(walk_container(full));
  const auto cut_packages = packages_of(walk_container(cut));

  // The whole conversion reaches outside the box in every band of levels,
  // the cut one nowhere.
  std::set<uint32_t> outside_levels;
  for (const auto& [qnr, package] : full_packages)
    if (!zgeo_osm::tile_meets_box(qnr, kBox)) outside_levels.insert(zcore::qnr_level(qnr));
  EXPECT_TRUE(outside_levels.count(12) && outside_levels.count(13) && outside_levels.count(14));
  for (const auto& [qnr, package] : cut_packages)
    EXPECT_TRUE(zgeo_osm::tile_meets_box(qnr, kBox)) << "package " << package << " in " << std::hex << qnr;

  // The tile wholly inside the box holds the same packages in both.
  const uint32_t inner = zcore::qnr_from_point(at(43.735, 7.415, 0), 14);
  std::set<uint32_t> full_inner, cut_inner;
  for (const auto& [qnr, package] : full_packages)
    if (qnr == inner) full_inner.insert(package);
  for (const auto& [qnr, package] : cut_packages)
    if (qnr == inner) cut_inner.insert(package);
  EXPECT_GE(full_inner.size(), 8u);
  EXPECT_EQ(cut_inner, full_inner);

  // Point and line layers read back inside the box; the whole conversion
  // has them outside too.
  const auto points_outside = [](const std::string& path, const std::set<std::pair<uint32_t, uint32_t>>& packages) {
    std::map<uint32_t, uint32_t> outside, seen;  // by package
    with_dataset(path, [&](zcore::GMapDataManager& m) {
      for (const auto& [qnr, package] : packages) {
        const uint32_t shift = m.package_table(false).shift(package);
        std::vector<PackedGeoCoordinate> points;
        if (package == 68 || package == 30 || package == 10) {
          for (const ReadPoi& p : read_poi_package(m, qnr, package)) points.push_back(p.point);
        } else if (package == 83 || package == 24 || package == 52) {
          zcore::GPackageRef ref;
          ASSERT_EQ(m.get_package(qnr, package, ref), 0u);
          zcore::CityNamePackage reader;
          ASSERT_TRUE(reader.open(ref.data(), ref.size(), qnr, shift, true, 2));
          zcore::CityName name;
          while (reader.next(name)) points.push_back(name.position);
        } else if (package == 3 || package == 85 || package == 50 || (package >= 100 && package <= 103)) {
          zcore::GCachedDecoder* cached = m.acquire_decoder(qnr, package);
          auto* d = dynamic_cast<zcore::GSegmentNoIdDecoder*>(cached);
          EXPECT_NE(d, nullptr) << package;
          for (uint32_t i = 0; d && i < d->item_count(); ++i) {
            uint32_t n = 0;
            const PackedGeoCoordinate* p = d->points(i, &n);
            points.insert(points.end(), p, p + n);
          }
          if (cached) cached->remove_reference();
        }
        for (const PackedGeoCoordinate& p : points) {
          ++seen[package];
          if (!near_box(p, kBox, shift)) ++outside[package];
        }
      }
    });
    return std::pair{seen, outside};
  };
  const auto [full_seen, full_outside] = points_outside(full, full_packages);
  const auto [cut_seen, cut_outside] = points_outside(cut, cut_packages);
  for (uint32_t package : {68u, 30u, 52u, 85u, 3u, 50u}) {
    EXPECT_GT(full_outside.count(package) ? full_outside.at(package) : 0u, 0u) << package;
    EXPECT_GT(cut_seen.count(package) ? cut_seen.at(package) : 0u, 0u) << package;
  }
  EXPECT_GT(full_outside.size(), 5u);
  EXPECT_TRUE(cut_outside.empty()) << "package " << cut_outside.begin()->first;

  // The country is known inside the box only; the city index and the
  // addresses keep what the box holds.
  with_dataset(full, [&](zcore::GMapDataManager& m) {
    EXPECT_NE(zcore::countryAt(&m, at(43.735, 7.370, 0)), zcore::kUnknownCountry);
  });
  with_dataset(cut, [&](zcore::GMapDataManager& m) {
    EXPECT_EQ(zcore::countryAt(&m, at(43.735, 7.370, 0)), zcore::kUnknownCountry);
    EXPECT_EQ(zcore::countryAt(&m, at(43.735, 7.415, 0)), static_cast<uint32_t>(zcore::country_index(u"MCO")));
  });
  EXPECT_EQ(whole.city_index.places.at("MCO"), 2u);
  EXPECT_EQ(boxed.city_index.places.at("MCO"), 1u);
  EXPECT_EQ(boxed.dropped.at("place: outside the box"), 1u);
  EXPECT_EQ(boxed.dropped.at("address: outside the box"), 1u);
  EXPECT_EQ(boxed.addresses_attached, 1u);
}

// The ring clipper: wholly inside unchanged, wholly outside gone, across
// the border cut along it, around the box the box itself.
TEST(OsmBoxCut, RingsClippedToTheBox) {
  const GeoBox box{7.0, 43.0, 8.0, 44.0};
  const auto loc = [](double lon, double lat) {
    return NodeLocation{static_cast<int32_t>(std::lround(lon * 1e7)), static_cast<int32_t>(std::lround(lat * 1e7))};
  };
  const auto ring = [&](std::vector<std::pair<double, double>> pts) {
    zgeo_osm::OsmRing r;
    for (const auto& [lon, lat] : pts) r.push_back(loc(lon, lat));
    r.push_back(r.front());
    return r;
  };
  struct Case {
    const char* what;
    zgeo_osm::OsmRing in, out;
  };
  const std::vector<Case> cases = {
      {"inside", ring({{7.2, 43.2}, {7.4, 43.2}, {7.4, 43.4}}), ring({{7.2, 43.2}, {7.4, 43.2}, {7.4, 43.4}})},
      {"outside", ring({{8.2, 43.2}, {8.4, 43.2}, {8.4, 43.4}}), {}},
      {"across the east border", ring({{7.5, 43.2}, {8.5, 43.2}, {8.5, 43.4}, {7.5, 43.4}}),
       ring({{7.5, 43.2}, {8.0, 43.2}, {8.0, 43.4}, {7.5, 43.4}})},
      {"around the box", ring({{6.0, 42.0}, {9.0, 42.0}, {9.0, 45.0}, {6.0, 45.0}}),
       ring({{7.0, 43.0}, {8.0, 43.0}, {8.0, 44.0}, {7.0, 44.0}})},
      {"touching a corner only", ring({{8.0, 44.0}, {8.5, 44.0}, {8.5, 44.5}}), {}},
  };
  for (const Case& c : cases) {
    const zgeo_osm::OsmRing got = zgeo_osm::clip_ring(c.in, box);
    ASSERT_EQ(got.size(), c.out.size()) << c.what;
    // The same ring, perhaps from another corner.
    size_t start = 0;
    while (start < got.size() && !(got[start].lon == c.out[0].lon && got[start].lat == c.out[0].lat)) ++start;
    ASSERT_TRUE(got.empty() || start < got.size()) << c.what;
    for (size_t i = 0; i + 1 < got.size(); ++i) {
      const NodeLocation& g = got[(start + i) % (got.size() - 1)];
      EXPECT_EQ(g.lon, c.out[i].lon) << c.what << " " << i;
      EXPECT_EQ(g.lat, c.out[i].lat) << c.what << " " << i;
    }
  }
}

// Monaco with its western part in the box: only the level-14 QNodes the box
// touches hold packages, where the whole conversion holds more.
TEST(Osm2CdtMonacoBox, OnlyTheQNodesTheBoxTouches) {
  const std::string input = std::string(ZGEO_SHARED_DATA_DIR) + "/osm/monaco.osm.pbf";
  if (!std::filesystem::exists(input)) GTEST_SKIP() << "no shared data at " << ZGEO_SHARED_DATA_DIR << " (monaco.osm.pbf)";
  TempDir dir;
  const GeoBox box{7.38, 43.70, 7.420, 43.76};
  zgeo_osm::ConvertOptions o;
  o.input = input;
  o.output = dir.path("full.cdt");
  zgeo_osm::convert_osm(o);
  o.output = dir.path("west.cdt");
  o.box = box;
  zgeo_osm::convert_osm(o);
  std::set<uint32_t> full_outside;
  for (const auto& [qnr, package] : packages_of(walk_container(dir.path("full.cdt"))))
    if (!zgeo_osm::tile_meets_box(qnr, box)) full_outside.insert(qnr);
  EXPECT_FALSE(full_outside.empty());
  std::set<uint32_t> level14;
  for (const auto& [qnr, package] : packages_of(walk_container(dir.path("west.cdt")))) {
    EXPECT_TRUE(zgeo_osm::tile_meets_box(qnr, box)) << "package " << package << " in " << std::hex << qnr;
    if (zcore::qnr_level(qnr) == 14) level14.insert(qnr);
  }
  EXPECT_FALSE(level14.empty());
}

}  // namespace
}  // namespace zgeo_test
