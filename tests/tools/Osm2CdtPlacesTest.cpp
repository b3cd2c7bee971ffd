// The builder's place names, area labels and boundaries from a small
// extract, read back with the engine's readers: a place node of every kind
// drawn, each in the package of its band with its class; an unnamed and an
// unknown kind left out; a named park and a named land-use area labelled at
// a point inside them; the border ways of nested administrative relations,
// each once at its lowest level, cut at QNode borders and at the nodes the
// file lacks.
#include <gtest/gtest.h>

#include <algorithm>
#include <cmath>
#include <cstdio>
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
#include "osm2cdt/BoundaryLines.h"
#include "osm2cdt/Osm2Cdt.h"
#include "osm2cdt/PlaceLabels.h"
#include "mapdata/names/CityNamePackage.h"
#include "tools/DatasetReadBack.h"
#include "tools/OsmPoint.h"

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
  <node id='201' lat='43.7250' lon='7.3950'/>
  <node id='202' lat='43.7300' lon='7.4000'/>
  <node id='203' lat='43.7250' lon='7.4050'/>
  <node id='204' lat='43.7200' lon='7.4100'/>
  <node id='205' lat='43.7260' lon='7.4150'/>
  <node id='206' lat='43.7200' lon='7.4200'/>
  <node id='207' lat='43.7400' lon='7.3950'/>
  <node id='208' lat='43.7450' lon='7.4050'/>
  <node id='209' lat='43.7400' lon='7.4150'/>
  <node id='210' lat='43.7470' lon='7.4300'/>
  <node id='211' lat='43.7490' lon='7.4400'/>
  <node id='212' lat='43.7300' lon='7.4400'/>
  <node id='213' lat='43.7350' lon='7.4450'/>
  <node id='215' lat='43.7400' lon='7.4400'/>
  <node id='216' lat='43.7450' lon='7.4450'/>
  <node id='217' lat='43.7000' lon='7.7000'/>
  <node id='218' lat='43.7100' lon='7.7600'/>
  <node id='219' lat='43.7480' lon='7.3950'/>
  <node id='220' lat='43.7440' lon='7.4000'/>
  <way id='501'><nd ref='201'/><nd ref='202'/><nd ref='203'/><tag k='boundary' v='administrative'/></way>
  <way id='502'><nd ref='204'/><nd ref='205'/><nd ref='206'/></way>
  <way id='503'><nd ref='207'/><nd ref='208'/><nd ref='209'/></way>
  <way id='504'><nd ref='210'/><nd ref='211'/></way>
  <way id='505'><nd ref='212'/><nd ref='213'/><nd ref='214'/><nd ref='215'/><nd ref='216'/></way>
  <way id='506'><nd ref='217'/><nd ref='218'/></way>
  <way id='507'><nd ref='219'/><nd ref='220'/></way>
  <relation id='1001'><member type='way' ref='501' role='outer'/><member type='way' ref='502' role='outer'/>
    <member type='way' ref='599' role='outer'/>
    <tag k='type' v='boundary'/><tag k='boundary' v='administrative'/><tag k='admin_level' v='2'/><tag k='name' v='Aland'/></relation>
  <relation id='1004'><member type='way' ref='502' role='outer'/>
    <tag k='type' v='boundary'/><tag k='boundary' v='administrative'/><tag k='admin_level' v='2'/><tag k='name' v='Bland'/></relation>
  <relation id='1002'><member type='way' ref='501' role='outer'/><member type='way' ref='503' role='outer'/>
    <member type='way' ref='506' role='outer'/>
    <tag k='type' v='boundary'/><tag k='boundary' v='administrative'/><tag k='admin_level' v='4'/><tag k='name' v='Region'/></relation>
  <relation id='1003'><member type='way' ref='501' role=''/><member type='way' ref='503' role='outer'/>
    <member type='way' ref='505' role='inner'/>
    <tag k='type' v='boundary'/><tag k='boundary' v='administrative'/><tag k='admin_level' v='6'/><tag k='name' v='Dept'/></relation>
  <relation id='1005'><member type='way' ref='504' role='outer'/>
    <tag k='type' v='boundary'/><tag k='boundary' v='administrative'/><tag k='admin_level' v='8'/><tag k='name' v='Commune'/></relation>
  <relation id='1006'><member type='way' ref='507' role='outer'/>
    <tag k='type' v='boundary'/><tag k='boundary' v='administrative'/><tag k='admin_level' v='5'/></relation>
  <relation id='1007'><member type='way' ref='504' role='outer'/>
    <tag k='type' v='boundary'/><tag k='boundary' v='administrative'/><tag k='admin_level' v='11'/><tag k='name' v='Beyond'/></relation>
</osm>
)";

// What one place should be read back as; its name is the key of the map that holds it. The entries
// are filled by position, so a change to the field order must be made in the table of expected
// places too.
struct Written {
  uint32_t package, place_class;
  double lat, lon;
};

// Each test gets its own fixture object, so nothing converted in one test is seen by another. A
// test has to call convert() before it opens out.
class Osm2CdtPlacesTest : public ::testing::Test {
 protected:
  // The box runs from 7.39 to 7.45 east and 43.72 to 43.75 north, which takes in all the place
  // nodes. Way 506 starts at latitude 43.70 and ends at longitude 7.76, outside it, so the border
  // test converts without a box.
  void convert(bool with_box = true) {
    in = dir.path("places.osm");
    out = dir.path("places.cdt");
    // The stream is a temporary, closed at the end of this statement, so the whole text is on disk
    // before convert_osm opens the file.
    std::ofstream(in, std::ios::binary) << kPlaces;
    zgeo_osm::ConvertOptions o;
    o.input = in;
    o.output = out;
    if (with_box) o.box = zgeo_osm::GeoBox{7.39, 43.72, 7.45, 43.75};
    zgeo_osm::convert_osm(o);
  }
  TempDir dir;
  std::string in, out;
};

TEST(PlaceMapping, ClassesBandsAndLabelPackages) {
  // Class 0 means the kind is not drawn; an unknown kind and an empty one both give it. Note that
  // quarter ranks after village here, as 6 against 5.
  const std::vector<std::pair<std::string, uint32_t>> classes = {
      {"country", 1}, {"city", 2}, {"town", 3}, {"suburb", 4}, {"village", 5}, {"quarter", 6},
      {"neighbourhood", 7}, {"hamlet", 8}, {"locality", 9}, {"isolated_dwelling", 10}, {"farm", 0}, {"", 0}};
  for (const auto& [kind, c] : classes) EXPECT_EQ(zgeo_osm::place_class(kind), c) << kind;
  // Classes 1 and 2 share package 83, class 3 has 24 to itself, and 4 to 10 go to 52. Just the two
  // ends of that last band are tried here; the classes between them are covered by the read-back
  // test below.
  for (const auto& [c, package] : std::vector<std::pair<uint32_t, uint32_t>>{{1, 83}, {2, 83}, {3, 24}, {4, 52}, {10, 52}})
    EXPECT_EQ(zgeo_osm::place_package(c), package) << c;
  using Tags = std::map<std::string, std::string>;
  EXPECT_EQ(zgeo_osm::area_label_package(Tags{{"leisure", "park"}, {"name", "P"}}), 17u);
  EXPECT_EQ(zgeo_osm::area_label_package(Tags{{"leisure", "pitch"}, {"name", "P"}}), 38u);
  EXPECT_EQ(zgeo_osm::area_label_package(Tags{{"landuse", "residential"}, {"name", "B"}}), 45u);
  // A result of 0 means no label. It takes both a name and a kind of area that gets one: the park
  // fails on the first, the named building on the second.
  EXPECT_EQ(zgeo_osm::area_label_package(Tags{{"leisure", "park"}}), 0u);
  EXPECT_EQ(zgeo_osm::area_label_package(Tags{{"building", "yes"}, {"name", "H"}}), 0u);
}

TEST(PlaceMapping, PointInsideAConcaveRing) {
  // A U open to the north: its middle is outside, the point must not be.
  const std::vector<std::pair<double, double>> u = {{0, 0}, {3, 0}, {3, 3}, {2, 3}, {2, 1}, {1, 1}, {1, 3}, {0, 3}, {0, 0}};
  zgeo_osm::OsmPolygon polygon;
  // Points are stored as longitude, latitude in units of 1e-7 degree, so one unit of the U is 1e4,
  // or 0.001 degree. The corner (3, 3) becomes 7.403 east, 43.733 north, and the values fit easily
  // in 32 signed bits.
  for (const auto& [x, y] : u)
    polygon.outer.push_back({static_cast<int32_t>(7.40e7 + x * 1e4), static_cast<int32_t>(43.73e7 + y * 1e4)});
  const PackedGeoCoordinate p = zgeo_osm::point_inside(polygon);
  // Corners 0 and 2 of the ring are (0, 0) and (3, 3), the south-west and north-east ends of its
  // bounding box, which makes them enough to scale the result back.
  const PackedGeoCoordinate lo = zgeo_osm::map_point(polygon.outer[0], 0);
  const PackedGeoCoordinate hi = zgeo_osm::map_point(polygon.outer[2], 0);
  // Brings the point back to the 0 to 3 units of the U. The conversion to double comes before the
  // subtraction, because the packed coordinates are unsigned and a point west of lo would
  // otherwise wrap to a huge value.
  const double fx = (static_cast<double>(p.x) - lo.x) / (static_cast<double>(hi.x) - lo.x) * 3;
  const double fy = (static_cast<double>(p.y) - lo.y) / (static_cast<double>(hi.y) - lo.y) * 3;
  // The legs of the U span x from 0 to 1 and from 2 to 3. The centroid would not do: it lies at
  // about (1.5, 1.36), in the notch between them.
  EXPECT_TRUE((fx > 0 && fx < 1) || (fx > 2 && fx < 3)) << fx << " " << fy;
  // Asks for more than being inside the ring: a point in the base, such as (1.5, 0.5), is inside
  // but fails, so a change to how point_inside picks its height can break this test.
  EXPECT_GT(fy, 1);
  EXPECT_LT(fy, 3);
}

// Reads the three place packages in all the tiles where an expected place lies and looks each
// record up by its text, so a place in the wrong band is reported as well as one left out.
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
    // Package, then its tile level and the number of low coordinate bits its positions drop.
    const std::map<uint32_t, std::pair<uint32_t, uint32_t>> levels = {{83, {8, 11}}, {24, {8, 11}}, {52, {12, 7}}};
    for (const auto& [package, ls] : levels) {
      ASSERT_EQ(m.package_level(package, false), ls.first) << package;
      ASSERT_EQ(m.package_table(false).shift(package), ls.second) << package;
      std::set<uint32_t> qnrs;
      // Collects the tiles of all the expected places, not just those meant for this package, so
      // that a place written to the wrong package is found. The set keeps a tile shared by several
      // places from being read, and its names counted, more than once.
      for (const auto& [name, w] : expected) {
        zcore::QnrTile t;
        t.set_coordinate(at(w.lat, w.lon, 0),
                         ls.first);
        qnrs.insert(t.qnr());
      }
      for (uint32_t qnr : qnrs) {
        zcore::GPackageRef ref;
        // A tile may well have no place of this band, so an absent package is passed over here. A
        // name lost that way shows up in the final count.
        if (m.get_package(qnr, package, ref) != 0 || ref.empty()) continue;
        zcore::CityNamePackage reader;
        ASSERT_TRUE(reader.open(ref.data(), ref.size(), qnr, ls.second, true, 2));
        zcore::CityName name;
        while (reader.next(name)) {
          std::string text;
          // Narrowing each character to char works because the names in the fixture are plain
          // ASCII; an accented name would need a real conversion.
          for (uint32_t i = 0; i < name.length; ++i) text += static_cast<char>(name.text[i]);
          ++seen[text];
          const auto it = expected.find(text);
          // Stops before the iterator is dereferenced when the text is not expected, as it would
          // be for the farm named Ferme. The assertion returns from the lambda, not from the whole
          // test.
          ASSERT_NE(it, expected.end()) << text;
          EXPECT_EQ(it->second.package, package) << text;
          EXPECT_EQ(it->second.place_class, name.place_class) << text;
          const PackedGeoCoordinate want = at(it->second.lat, it->second.lon, 0);
          // Clears the low bits that the package does not store. With shift 7 the mask drops the
          // last 127 units and with shift 11 the last 2047, so positions are compared as rounded
          // down, not to the nearest step.
          const uint32_t mask = ~((1u << ls.second) - 1);
          EXPECT_EQ(name.position.x, want.x & mask) << text;
          EXPECT_EQ(name.position.y, want.y & mask) << text;
        }
      }
    }
    // Indexing adds a zero entry for a name that was never read, so lost names fail here and the
    // size check after the loop is left to catch extra ones.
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
    // The numbers are the bounding boxes of ways 10 and 20, the park and the land-use triangle, in
    // degrees. They must follow any change to those nodes in the fixture.
    for (const Label& l : std::vector<Label>{{17, u"Jardin Exotique", 43.730, 7.405, 43.736, 7.415},
                                             {45, u"Les Moneghetti", 43.742, 7.420, 43.744, 7.423}}) {
      const uint32_t level = m.package_level(l.package, false), shift = m.package_table(false).shift(l.package);
      // package_level answers 255 for a package the dataset does not have, and that value must not
      // go on to be used as a tile level.
      ASSERT_NE(level, 255u) << l.package;
      const PackedGeoCoordinate lo = at(l.south, l.west, 0), hi = at(l.north, l.east, 0);
      uint32_t found = 0;
      std::set<uint32_t> qnrs;
      // The tiles of the four corners cover the whole box as long as it is no wider or higher than
      // one tile. When corners share a tile the set keeps it once, so its label is not counted
      // twice.
      for (const PackedGeoCoordinate& c : {lo, hi, PackedGeoCoordinate{lo.x, hi.y}, PackedGeoCoordinate{hi.x, lo.y}}) {
        zcore::QnrTile t;
        t.set_coordinate(c, level);
        qnrs.insert(t.qnr());
      }
      for (uint32_t qnr : qnrs) {
        zcore::GPackageRef ref;
        if (m.get_package(qnr, l.package, ref) != 0 || ref.empty()) continue;
        PackedGeoCoordinate origin;
        // The record reader is opened with the centre of the tile as its origin, so the centre has
        // to come from the same qnr the package was fetched with.
        zcore::qnr_center(qnr, origin);
        zcore::GInfoRecordReader reader;
        // Here success is 0, whereas CityNamePackage::open returns true for it.
        ASSERT_EQ(reader.open(ref.data(), ref.size(), 0, origin, shift, 2), 0u);
        while (!reader.at_end()) {
          const char16_t* text = nullptr;
          uint32_t length = 0;
          PackedGeoCoordinate p;
          ASSERT_TRUE(reader.next(&text, &length, &p));
          // The text comes as a pointer and a length, so the string is built from both and does
          // not rely on a terminator.
          EXPECT_EQ(std::u16string(text, length), l.text);
          EXPECT_GT(p.x, lo.x);
          EXPECT_LT(p.x, hi.x);
          EXPECT_GT(p.y, lo.y);
          EXPECT_LT(p.y, hi.y);
          ++found;
        }
      }
      // Counted over all the tiles of the box, so a label written into two neighbouring tiles
      // fails just as one that is absent does.
      EXPECT_EQ(found, 1u) << l.package;
    }
  });
}

TEST(BoundaryMapping, PackagesByAdminLevel) {
  // Level 2 goes to packages 3 and 85, and levels 3, 4 and 6 to 7 and 84. The lists are compared
  // as vectors, so their order counts. Level 5 is not tried here but through way 507 in the next
  // test.
  const std::vector<std::pair<uint32_t, std::vector<uint32_t>>> cases = {
      {0, {}}, {1, {}}, {2, {3, 85}}, {3, {7, 84}}, {4, {7, 84}}, {6, {7, 84}}, {7, {}}, {8, {}}, {11, {}}};
  for (const auto& [level, packages] : cases) EXPECT_EQ(zgeo_osm::boundary_packages(level), packages) << level;
}

// Every border way once, at the lowest level of its relations: 501 (levels
// 2, 4 and 6) and 502 (two countries' border) only as country borders; 503
// (4 and 6), 505 (6, its middle node missing: two lines), 506 (4, across a
// level-10 tile border) and 507 (an unnamed level 5) as region borders;
// 504 (levels 8 and 11) nowhere.
TEST_F(Osm2CdtPlacesTest, BorderWaysOnceAtTheirLowestLevel) {
  convert(false);
  using Line = std::vector<std::pair<double, double>>;  // (lat, lon)
  const Line w501 = {{43.7250, 7.3950}, {43.7300, 7.4000}, {43.7250, 7.4050}};
  const Line w502 = {{43.7200, 7.4100}, {43.7260, 7.4150}, {43.7200, 7.4200}};
  const Line w503 = {{43.7400, 7.3950}, {43.7450, 7.4050}, {43.7400, 7.4150}};
  const Line w505a = {{43.7300, 7.4400}, {43.7350, 7.4450}}, w505b = {{43.7400, 7.4400}, {43.7450, 7.4450}};
  const Line w506 = {{43.7000, 7.7000}, {43.7100, 7.7600}};
  const Line w507 = {{43.7480, 7.3950}, {43.7440, 7.4000}};
  // Belongs to no package below. It is there so that its points are searched as well, and the line
  // would upset the comparison if it were written.
  const Line w504 = {{43.7470, 7.4300}, {43.7490, 7.4400}};
  struct Package {
    uint32_t code, level, shift;
    std::vector<Line> lines;  // written whole (the parts of 506 in 84 are checked apart)
  };
  // Each border goes into a coarse package and a finer one. Way 506 stays whole in package 7: x =
  // 534 * 2^22 is an edge between level-10 tiles, but level-7 tiles are eight times as wide and
  // 534 / 8 = 66.75 is not a whole number.
  const std::vector<Package> packages = {{3, 5, 11, {w501, w502}},
                                         {85, 10, 5, {w501, w502}},
                                         {7, 7, 11, {w503, w505a, w505b, w506, w507}},
                                         {84, 10, 5, {w503, w505a, w505b, w507}}};
  with_dataset(out, [&](zcore::GMapDataManager& m) {
    EXPECT_EQ(m.package_level(12, false), 255u);
    for (const Package& p : packages) {
      ASSERT_EQ(m.package_level(p.code, false), p.level) << p.code;
      ASSERT_EQ(m.package_table(false).shift(p.code), p.shift) << p.code;
      std::vector<PackedGeoCoordinate> around;
      // All the ways are searched for in each package, including those that belong in another, so
      // a border at the wrong level is read back and breaks the equality.
      for (const Line& l : {w501, w502, w503, w504, w505a, w505b, w506, w507})
        for (const auto& [lat, lon] : l) around.push_back(at(lat, lon, 0));
      std::vector<std::vector<PackedGeoCoordinate>> read;
      std::vector<CoarseItem> cut;  // the parts of 506 in 84
      // Made with the package's own shift, so the end points have the same low bits dropped as the
      // decoded ones and can be compared exactly.
      const PackedGeoCoordinate w506_start = at(w506[0].first, w506[0].second, p.shift);
      const PackedGeoCoordinate w506_end = at(w506[1].first, w506[1].second, p.shift);
      for (CoarseItem& item : read_coarse(m, p.code, around)) {
        // The two parts of way 506 end in a point that is not a node of the fixture, so they
        // cannot be matched against the list of expected lines and are set aside.
        if (p.code == 84 && (item.points.front() == w506_start || item.points.back() == w506_end))
          cut.push_back(std::move(item));
        else
          read.push_back(std::move(item.points));
      }
      std::vector<std::vector<PackedGeoCoordinate>> expected;
      for (const Line& l : p.lines) {
        auto& e = expected.emplace_back();
        for (const auto& [lat, lon] : l) e.push_back(at(lat, lon, p.shift));
      }
      // Orders lines by their points, x before y. Lines come back in the order of tiles and
      // records, which is of no interest here, so both lists are sorted the same way before they
      // are compared.
      const auto by_points = [](const auto& a, const auto& b) {
        return std::lexicographical_compare(a.begin(), a.end(), b.begin(), b.end(), [](auto u, auto v) {
          return std::pair{u.x, u.y} < std::pair{v.x, v.y};
        });
      };
      std::sort(read.begin(), read.end(), by_points);
      std::sort(expected.begin(), expected.end(), by_points);
      // Equality of the sorted lists covers several things at once: no line lost, none written
      // twice, none simplified, and the points still in the order of the way's nodes.
      EXPECT_EQ(read, expected) << p.code;
      if (p.code != 84) continue;
      // Cut where it crosses x = 534 * 2^22 (lon 7.734375), in the two
      // tiles on either side.
      ASSERT_EQ(cut.size(), 2u);
      // The parts may be read in either order. After this the first is the western one, which the
      // checks below depend on.
      if (cut[0].points.front() != w506_start) std::swap(cut[0], cut[1]);
      EXPECT_NE(cut[0].qnr, cut[1].qnr);
      ASSERT_EQ(cut[0].points.size(), 2u);
      ASSERT_EQ(cut[1].points.size(), 2u);
      // Both parts hold the crossing point, so the border has no gap where the tiles meet.
      EXPECT_EQ(cut[0].points[1], cut[1].points[0]);
      // The suffix matters: 534 * 2^22 is 2239758336, which fits in 32 unsigned bits but not in a
      // signed int. It is a multiple of 32, so the shift of 5 leaves it exact.
      EXPECT_EQ(cut[0].points[1].x, 534u << 22);
      // The way climbs from latitude 43.70 to 43.71, so the crossing must lie strictly between its
      // ends; a copy of either end's y would fail.
      EXPECT_GT(cut[0].points[1].y, w506_start.y);
      EXPECT_LT(cut[0].points[1].y, w506_end.y);
      EXPECT_EQ(cut[1].points[1], w506_end);
    }
  });
}

// Monaco converted once for the tests of its places and border.
class Osm2CdtMonacoPlaces : public ::testing::Test {
 protected:
  // Runs once before the tests of the suite. Without the input file it returns with places still
  // null, which SetUp takes as the sign to skip.
  static void SetUpTestSuite() {
    if (!std::filesystem::exists(input())) return;
    dir = new TempDir;
    output = dir->path("monaco.cdt");
    zgeo_osm::ConvertOptions o;
    o.input = input();
    o.output = output;
    zgeo_osm::convert_osm(o);
    // The expected side is read straight from the input, while the tests read the converted file.
    // It is set last, so a non-null places means the conversion has run.
    places = new zgeo_osm::PlaceData(zgeo_osm::read_place_data(input()));
  }
  // Deleting null does nothing, so this also works when the input was absent. Clearing the
  // pointers lets the suite be set up again in the same process.
  static void TearDownTestSuite() {
    delete places;
    delete dir;
    places = nullptr;
    dir = nullptr;
  }
  void SetUp() override {
    if (!places) GTEST_SKIP() << "no " << input();
  }
  static std::string input() { return std::string(ZGEO_SHARED_DATA_DIR) + "/osm/monaco.osm.pbf"; }
  static inline TempDir* dir = nullptr;
  static inline std::string output;
  static inline zgeo_osm::PlaceData* places = nullptr;
};

TEST_F(Osm2CdtMonacoPlaces, EveryNamedPlaceNodeOnceInItsBandWithItsClass) {
  struct Want {
    std::string name;
    uint32_t place_class, package, qnr;
    PackedGeoCoordinate at;
  };
  std::vector<Want> wanted;
  // A set, so a tile holding several places is opened once and its records are not counted again.
  std::set<std::pair<uint32_t, uint32_t>> packages;  // (qnr, package)
  with_dataset(output, [&](zcore::GMapDataManager& m) {
    for (const zgeo_osm::PlaceNode& p : places->places) {
      const uint32_t c = zgeo_osm::place_class(p.kind);
      if (c == 0 || p.name.empty()) continue;
      const uint32_t package = zgeo_osm::place_package(c), shift = m.package_table(false).shift(package);
      const PackedGeoCoordinate raw = zgeo_osm::map_point(p.location, 0);
      // Shifting right and back left rounds down to the package's grid: with shift 7, 1000 becomes
      // 7 and then 896. Tiles are far wider than a grid step and start on one, so the rounded
      // point stays in its tile.
      const PackedGeoCoordinate at{raw.x >> shift << shift, raw.y >> shift << shift};
      zcore::QnrTile t;
      t.set_coordinate(at, m.package_level(package, false));
      wanted.push_back({p.name, c, package, t.qnr(), at});
      packages.insert({t.qnr(), package});
    }
    // Keeps the test from passing on an empty or nearly empty list.
    ASSERT_GT(wanted.size(), 5u);
    std::vector<uint32_t> found(wanted.size(), 0);
    size_t records = 0;
    for (const auto& [qnr, package] : packages) {
      zcore::GPackageRef ref;
      // Unlike in the small extract, each pair comes from a place that belongs there, so an absent
      // package is a failure and is not skipped.
      ASSERT_EQ(m.get_package(qnr, package, ref), 0u);
      ASSERT_FALSE(ref.empty());
      zcore::CityNamePackage reader;
      ASSERT_TRUE(reader.open(ref.data(), ref.size(), qnr, m.package_table(false).shift(package), true, 2));
      zcore::CityName name;
      while (reader.next(name)) {
        ++records;
        // A record is matched by package, tile, class and rounded position, and its text just has
        // to be non-empty. This needs places that differ in at least one of these: two of the same
        // class on the same grid point would each be found twice.
        for (size_t i = 0; i < wanted.size(); ++i) {
          const Want& w = wanted[i];
          if (w.package == package && w.qnr == qnr && w.place_class == name.place_class && w.at.x == name.position.x &&
              w.at.y == name.position.y && name.length > 0)
            ++found[i];
        }
      }
    }
    for (size_t i = 0; i < wanted.size(); ++i) EXPECT_EQ(found[i], 1u) << wanted[i].name;
    // The loop above shows that nothing is lost; this total shows that the tiles hold no further
    // records.
    EXPECT_EQ(records, wanted.size());
  });
}

// Monaco's country border (its admin_level=2 relation): every run of its
// member ways' nodes inside the extract lies on the border lines of 85,
// starting and ending on their points, and no border line is written twice
// (the ways Monaco shares with France).
TEST_F(Osm2CdtMonacoPlaces, TheCountryBorderWrittenOnce) {
  const zgeo_osm::OsmExtract extract = zgeo_osm::read_osm_file(input());
  const auto monaco = std::find_if(places->areas.begin(), places->areas.end(),
                                   [](const zgeo_osm::AdminArea& a) { return a.level == 2 && a.name == "Monaco"; });
  ASSERT_NE(monaco, places->areas.end());
  std::vector<std::vector<PackedGeoCoordinate>> runs;
  // Inner rings are border too, so both roles are gathered.
  for (const auto* role : {&monaco->outer, &monaco->inner}) {
    for (const std::vector<int64_t>& way : *role) {
      runs.emplace_back();
      for (int64_t id : way) {
        const auto it = extract.nodes.find(id);
        // Splits a way at nodes the extract lacks. For A B ? C ? D E, the first gap closes the run
        // A B, the second finds the lone C and clears it for reuse, and D E forms the next run.
        // The shift of 5 is that of package 85, which lets run ends match stored points exactly.
        if (it != extract.nodes.end()) runs.back().push_back(zgeo_osm::map_point(it->second, 5));
        else if (runs.back().size() < 2) runs.back().clear();
        else runs.emplace_back();
      }
      // The last run has no gap after it to check its length, so a single point or an empty run
      // left by a final gap is removed here. Later code takes the front and back of each run.
      if (runs.back().size() < 2) runs.pop_back();
    }
  }
  ASSERT_GT(runs.size(), 0u);
  std::vector<PackedGeoCoordinate> around;
  for (const auto& run : runs) around.insert(around.end(), run.begin(), run.end());
  with_dataset(output, [&](zcore::GMapDataManager& m) {
    const std::vector<CoarseItem> lines = read_coarse(m, 85, around);
    using Key = std::pair<uint32_t, uint32_t>;
    // Turns points into pairs, which have the ordering a set needs. It takes iterators so that the
    // same code can read a line backwards.
    const auto keys = [](auto first, auto last) {
      std::vector<Key> out;
      for (; first != last; ++first) out.emplace_back(first->x, first->y);
      return out;
    };
    std::set<Key> points;
    for (const CoarseItem& l : lines)
      for (const Key& k : keys(l.points.begin(), l.points.end())) points.insert(k);
    for (const auto& run : runs) {
      // The ends of a run must be points of some line, but those between may have been simplified
      // away, so they are held to a distance instead: 64 units, two steps of the 32-unit grid that
      // shift 5 gives.
      EXPECT_TRUE(points.count({run.front().x, run.front().y}) && points.count({run.back().x, run.back().y}));
      for (const PackedGeoCoordinate& p : run) EXPECT_LE(units_to_polylines(p, lines), 64.0);
    }
    std::set<std::vector<Key>> distinct;
    for (const CoarseItem& l : lines) {
      const std::vector<Key> forward = keys(l.points.begin(), l.points.end());
      const std::vector<Key> backward = keys(l.points.rbegin(), l.points.rend());
      // A border shared by two countries could be written a second time in either direction, so a
      // line fails if it, or its reverse, was already read. The line itself is in the set by then,
      // so one that reads the same both ways would fail too.
      EXPECT_TRUE(distinct.insert(forward).second && !distinct.count(backward));
    }
    std::printf("Monaco border: %zu runs of its member ways, %zu lines in package 85\n", runs.size(), lines.size());
  });
}

}  // namespace
}  // namespace zgeo_test
