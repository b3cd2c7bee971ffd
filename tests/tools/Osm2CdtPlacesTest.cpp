// The builder's place names and area labels from a small extract, read
// back with the engine's readers: a place node of every kind drawn, each in
// the package of its band with its class; an unnamed and an unknown kind
// left out; a named park and a named land-use area labelled at a point
// inside them.
#include <gtest/gtest.h>

#include <filesystem>
#include <fstream>
#include <map>
#include <set>
#include <string>
#include <vector>

#include "common/geometry/Qnr.h"
#include "common/geometry/QnrTile.h"
#include "mapdata/names/GInfoRecordReader.h"
#include "mapdata/store/GMapDataManager.h"
#include "osm2cdt/Osm2Cdt.h"
#include "osm2cdt/PlaceLabels.h"
#include "mapdata/names/CityNamePackage.h"
#include "tools/DatasetReadBack.h"

namespace zgeo_test {
namespace {

using zcore::PackedGeoCoordinate;

const char* kPlaces = R"(<?xml version='1.0' encoding='UTF-8'?>
<osm version='0.6' generator='test'>
  <node id='1' lat='43.741' lon='7.400'/>
  <node id='2' lat='43.742' lon='7.440'/>
  <node id='101' lat='43.7384' lon='7.4246'><tag k='place' v='country'/><tag k='name' v='Monaco'/></node>
  <node id='102' lat='43.7310' lon='7.4190'><tag k='place' v='city'/><tag k='name' v='Monaco-Ville'/></node>
  <node id='103' lat='43.7400' lon='7.4300'><tag k='place' v='town'/><tag k='name' v='Beausoleil'/></node>
  <node id='104' lat='43.7350' lon='7.4210'><tag k='place' v='suburb'/><tag k='name' v='La Condamine'/></node>
  <node id='105' lat='43.7280' lon='7.4160'><tag k='place' v='quarter'/><tag k='name' v='Fontvieille'/></node>
  <node id='106' lat='43.7440' lon='7.4340'><tag k='place' v='village'/><tag k='name' v='Cap-d&apos;Ail'/></node>
  <node id='107' lat='43.7450' lon='7.4100'><tag k='place' v='neighbourhood'/><tag k='name' v='Moneghetti'/></node>
  <node id='108' lat='43.7460' lon='7.4150'><tag k='place' v='hamlet'/><tag k='name' v='Hameau'/></node>
  <node id='109' lat='43.7470' lon='7.4200'><tag k='place' v='locality'/><tag k='name' v='Lieu'/></node>
  <node id='110' lat='43.7480' lon='7.4250'><tag k='place' v='isolated_dwelling'/><tag k='name' v='Mas'/></node>
  <node id='111' lat='43.7490' lon='7.4260'><tag k='place' v='town'/></node>
  <node id='112' lat='43.7491' lon='7.4270'><tag k='place' v='farm'/><tag k='name' v='Ferme'/></node>
  <node id='11' lat='43.730' lon='7.405'/>
  <node id='12' lat='43.7302' lon='7.415'/>
  <node id='13' lat='43.736' lon='7.4148'/>
  <node id='14' lat='43.7358' lon='7.4052'/>
  <node id='21' lat='43.7420' lon='7.4200'/>
  <node id='22' lat='43.7420' lon='7.4230'/>
  <node id='23' lat='43.7440' lon='7.4215'/>
  <way id='1'><nd ref='1'/><nd ref='2'/><tag k='highway' v='residential'/></way>
  <way id='10'><nd ref='11'/><nd ref='12'/><nd ref='13'/><nd ref='14'/><nd ref='11'/>
    <tag k='leisure' v='park'/><tag k='name' v='Jardin Exotique'/></way>
  <way id='20'><nd ref='21'/><nd ref='22'/><nd ref='23'/><nd ref='21'/>
    <tag k='landuse' v='residential'/><tag k='name' v='Les Moneghetti'/></way>
</osm>
)";

struct Written {
  uint32_t package, place_class;
  double lat, lon;
};

class Osm2CdtPlacesTest : public ::testing::Test {
 protected:
  void convert() {
    in = dir.path("places.osm");
    out = dir.path("places.cdt");
    std::ofstream(in, std::ios::binary) << kPlaces;
    zgeo_osm::ConvertOptions o;
    o.input = in;
    o.output = out;
    o.box = zgeo_osm::GeoBox{7.39, 43.72, 7.45, 43.75};
    zgeo_osm::convert_osm(o);
  }
  TempDir dir;
  std::string in, out;
};

TEST(PlaceMapping, ClassesBandsAndLabelPackages) {
  const std::vector<std::pair<std::string, uint32_t>> classes = {
      {"country", 1}, {"city", 2}, {"town", 3}, {"suburb", 4}, {"village", 5}, {"quarter", 6},
      {"neighbourhood", 7}, {"hamlet", 8}, {"locality", 9}, {"isolated_dwelling", 10}, {"farm", 0}, {"", 0}};
  for (const auto& [kind, c] : classes) EXPECT_EQ(zgeo_osm::place_class(kind), c) << kind;
  for (const auto& [c, package] : std::vector<std::pair<uint32_t, uint32_t>>{{1, 83}, {2, 83}, {3, 24}, {4, 52}, {10, 52}})
    EXPECT_EQ(zgeo_osm::place_package(c), package) << c;
  using Tags = std::map<std::string, std::string>;
  EXPECT_EQ(zgeo_osm::area_label_package(Tags{{"leisure", "park"}, {"name", "P"}}), 17u);
  EXPECT_EQ(zgeo_osm::area_label_package(Tags{{"leisure", "pitch"}, {"name", "P"}}), 38u);
  EXPECT_EQ(zgeo_osm::area_label_package(Tags{{"landuse", "residential"}, {"name", "B"}}), 45u);
  EXPECT_EQ(zgeo_osm::area_label_package(Tags{{"leisure", "park"}}), 0u);
  EXPECT_EQ(zgeo_osm::area_label_package(Tags{{"building", "yes"}, {"name", "H"}}), 0u);
}

TEST(PlaceMapping, PointInsideAConcaveRing) {
  // A U open to the north: its middle is outside, the point must not be.
  const std::vector<std::pair<double, double>> u = {{0, 0}, {3, 0}, {3, 3}, {2, 3}, {2, 1}, {1, 1}, {1, 3}, {0, 3}, {0, 0}};
  zgeo_osm::OsmPolygon polygon;
  for (const auto& [x, y] : u)
    polygon.outer.push_back({static_cast<int32_t>(7.40e7 + x * 1e4), static_cast<int32_t>(43.73e7 + y * 1e4)});
  const PackedGeoCoordinate p = zgeo_osm::point_inside(polygon);
  const PackedGeoCoordinate lo = zgeo_osm::map_point(polygon.outer[0], 0);
  const PackedGeoCoordinate hi = zgeo_osm::map_point(polygon.outer[2], 0);
  const double fx = (static_cast<double>(p.x) - lo.x) / (static_cast<double>(hi.x) - lo.x) * 3;
  const double fy = (static_cast<double>(p.y) - lo.y) / (static_cast<double>(hi.y) - lo.y) * 3;
  EXPECT_TRUE((fx > 0 && fx < 1) || (fx > 2 && fx < 3)) << fx << " " << fy;
  EXPECT_GT(fy, 1);
  EXPECT_LT(fy, 3);
}

TEST_F(Osm2CdtPlacesTest, EveryNamedPlaceOnceInItsBandWithItsClass) {
  convert();
  const std::map<std::string, Written> expected = {
      {"Monaco", {83, 1, 43.7384, 7.4246}},       {"Monaco-Ville", {83, 2, 43.7310, 7.4190}},
      {"Beausoleil", {24, 3, 43.7400, 7.4300}},   {"La Condamine", {52, 4, 43.7350, 7.4210}},
      {"Fontvieille", {52, 6, 43.7280, 7.4160}},  {"Cap-d'Ail", {52, 5, 43.7440, 7.4340}},
      {"Moneghetti", {52, 7, 43.7450, 7.4100}},   {"Hameau", {52, 8, 43.7460, 7.4150}},
      {"Lieu", {52, 9, 43.7470, 7.4200}},         {"Mas", {52, 10, 43.7480, 7.4250}},
  };
  with_dataset(out, [&](zcore::GMapDataManager& m) {
    std::map<std::string, uint32_t> seen;
    const std::map<uint32_t, std::pair<uint32_t, uint32_t>> levels = {{83, {8, 11}}, {24, {8, 11}}, {52, {12, 7}}};
    for (const auto& [package, ls] : levels) {
      ASSERT_EQ(m.package_level(package, false), ls.first) << package;
      ASSERT_EQ(m.package_table(false).shift(package), ls.second) << package;
      std::set<uint32_t> qnrs;
      for (const auto& [name, w] : expected) {
        zcore::QnrTile t;
        t.set_coordinate(zgeo_osm::map_point({static_cast<int32_t>(std::lround(w.lon * 1e7)),
                                              static_cast<int32_t>(std::lround(w.lat * 1e7))}, 0),
                         ls.first);
        qnrs.insert(t.qnr());
      }
      for (uint32_t qnr : qnrs) {
        zcore::GPackageRef ref;
        if (m.get_package(qnr, package, ref) != 0 || ref.empty()) continue;
        zcore::CityNamePackage reader;
        ASSERT_TRUE(reader.open(ref.data(), ref.size(), qnr, ls.second, true, 2));
        zcore::CityName name;
        while (reader.next(name)) {
          std::string text;
          for (uint32_t i = 0; i < name.length; ++i) text += static_cast<char>(name.text[i]);
          ++seen[text];
          const auto it = expected.find(text);
          ASSERT_NE(it, expected.end()) << text;
          EXPECT_EQ(it->second.package, package) << text;
          EXPECT_EQ(it->second.place_class, name.place_class) << text;
          const PackedGeoCoordinate want = zgeo_osm::map_point(
              {static_cast<int32_t>(std::lround(it->second.lon * 1e7)), static_cast<int32_t>(std::lround(it->second.lat * 1e7))}, 0);
          const uint32_t mask = ~((1u << ls.second) - 1);
          EXPECT_EQ(name.position.x, want.x & mask) << text;
          EXPECT_EQ(name.position.y, want.y & mask) << text;
        }
      }
    }
    for (const auto& [name, w] : expected) EXPECT_EQ(seen[name], 1u) << name;
    EXPECT_EQ(seen.size(), expected.size());
  });
}

TEST_F(Osm2CdtPlacesTest, ParkAndBlockLabelsAtAPointInsideTheirArea) {
  convert();
  with_dataset(out, [&](zcore::GMapDataManager& m) {
    struct Label {
      uint32_t package;
      std::u16string text;
      double south, west, north, east;
    };
    for (const Label& l : std::vector<Label>{{17, u"Jardin Exotique", 43.730, 7.405, 43.736, 7.415},
                                             {45, u"Les Moneghetti", 43.742, 7.420, 43.744, 7.423}}) {
      const uint32_t level = m.package_level(l.package, false), shift = m.package_table(false).shift(l.package);
      ASSERT_NE(level, 255u) << l.package;
      const auto to_map = [](double lat, double lon) {
        return zgeo_osm::map_point({static_cast<int32_t>(std::lround(lon * 1e7)), static_cast<int32_t>(std::lround(lat * 1e7))}, 0);
      };
      const PackedGeoCoordinate lo = to_map(l.south, l.west), hi = to_map(l.north, l.east);
      uint32_t found = 0;
      std::set<uint32_t> qnrs;
      for (const PackedGeoCoordinate& c : {lo, hi, PackedGeoCoordinate{lo.x, hi.y}, PackedGeoCoordinate{hi.x, lo.y}}) {
        zcore::QnrTile t;
        t.set_coordinate(c, level);
        qnrs.insert(t.qnr());
      }
      for (uint32_t qnr : qnrs) {
        zcore::GPackageRef ref;
        if (m.get_package(qnr, l.package, ref) != 0 || ref.empty()) continue;
        PackedGeoCoordinate origin;
        zcore::qnr_center(qnr, origin);
        zcore::GInfoRecordReader reader;
        ASSERT_EQ(reader.open(ref.data(), ref.size(), 0, origin, shift, 2), 0u);
        while (!reader.at_end()) {
          const char16_t* text = nullptr;
          uint32_t length = 0;
          PackedGeoCoordinate p;
          ASSERT_TRUE(reader.next(&text, &length, &p));
          EXPECT_EQ(std::u16string(text, length), l.text);
          EXPECT_GT(p.x, lo.x);
          EXPECT_LT(p.x, hi.x);
          EXPECT_GT(p.y, lo.y);
          EXPECT_LT(p.y, hi.y);
          ++found;
        }
      }
      EXPECT_EQ(found, 1u) << l.package;
    }
  });
}

TEST(Osm2CdtMonacoPlaces, EveryNamedPlaceNodeOnceInItsBandWithItsClass) {
  const std::string input = std::string(ZGEO_SHARED_DATA_DIR) + "/osm/monaco.osm.pbf";
  if (!std::filesystem::exists(input)) GTEST_SKIP() << "no " << input;
  TempDir dir;
  zgeo_osm::ConvertOptions o;
  o.input = input;
  o.output = dir.path("monaco.cdt");
  zgeo_osm::convert_osm(o);
  const zgeo_osm::PlaceData places = zgeo_osm::read_place_data(input);
  struct Want {
    std::string name;
    uint32_t place_class, package, qnr;
    PackedGeoCoordinate at;
  };
  std::vector<Want> wanted;
  std::set<std::pair<uint32_t, uint32_t>> packages;  // (qnr, package)
  with_dataset(o.output, [&](zcore::GMapDataManager& m) {
    for (const zgeo_osm::PlaceNode& p : places.places) {
      const uint32_t c = zgeo_osm::place_class(p.kind);
      if (c == 0 || p.name.empty()) continue;
      const uint32_t package = zgeo_osm::place_package(c), shift = m.package_table(false).shift(package);
      const PackedGeoCoordinate raw = zgeo_osm::map_point(p.location, 0);
      const PackedGeoCoordinate at{raw.x >> shift << shift, raw.y >> shift << shift};
      zcore::QnrTile t;
      t.set_coordinate(at, m.package_level(package, false));
      wanted.push_back({p.name, c, package, t.qnr(), at});
      packages.insert({t.qnr(), package});
    }
    ASSERT_GT(wanted.size(), 5u);
    std::vector<uint32_t> found(wanted.size(), 0);
    size_t records = 0;
    for (const auto& [qnr, package] : packages) {
      zcore::GPackageRef ref;
      ASSERT_EQ(m.get_package(qnr, package, ref), 0u);
      ASSERT_FALSE(ref.empty());
      zcore::CityNamePackage reader;
      ASSERT_TRUE(reader.open(ref.data(), ref.size(), qnr, m.package_table(false).shift(package), true, 2));
      zcore::CityName name;
      while (reader.next(name)) {
        ++records;
        for (size_t i = 0; i < wanted.size(); ++i) {
          const Want& w = wanted[i];
          if (w.package == package && w.qnr == qnr && w.place_class == name.place_class && w.at.x == name.position.x &&
              w.at.y == name.position.y && name.length > 0)
            ++found[i];
        }
      }
    }
    for (size_t i = 0; i < wanted.size(); ++i) EXPECT_EQ(found[i], 1u) << wanted[i].name;
    EXPECT_EQ(records, wanted.size());
  });
}

}  // namespace
}  // namespace zgeo_test
