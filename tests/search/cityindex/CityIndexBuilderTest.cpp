// The builder's city index rules on a small extract: places and address
// cities, keys from postcodes, regions from complete boundaries only, and
// the country from the extract's own boundary.
#include <gtest/gtest.h>

#include <cmath>
#include <fstream>

#include "osm2cdt/Osm2Cdt.h"
#include "search/cityindex/AddrSearchAbs.h"
#include "search/cityindex/CityIndexTestSupport.h"
#include "search/records/AddrQuery.h"

using namespace zcore;
using namespace zgeo_test;

namespace {

// A square country MCO (7.40 to 7.44 E, 43.72 to 43.76 N) holding the
// boundaries "Bigger" (level 6, most of it), "Monaco" (level 8, its west
// half) and "Broken" (level 7, a member way missing); places inside and
// one outside; a street; addresses of "monte-carlo" and of "Nouvelle", which no
// place node has.
const char* kExtract = R"(<?xml version='1.0' encoding='UTF-8'?>
<osm version='0.6' generator='test'>
  <node id='1' lat='43.72' lon='7.40'/><node id='2' lat='43.72' lon='7.44'/>
  <node id='3' lat='43.76' lon='7.44'/><node id='4' lat='43.76' lon='7.40'/>
  <node id='5' lat='43.721' lon='7.401'/><node id='6' lat='43.721' lon='7.439'/>
  <node id='7' lat='43.759' lon='7.439'/><node id='8' lat='43.759' lon='7.401'/>
  <node id='9' lat='43.722' lon='7.402'/><node id='10' lat='43.722' lon='7.419'/>
  <node id='11' lat='43.758' lon='7.419'/><node id='12' lat='43.758' lon='7.402'/>
  <node id='20' lat='43.740' lon='7.410'><tag k='place' v='suburb'/><tag k='name' v='Monte-Carlo'/></node>
  <node id='21' lat='43.740' lon='7.430'><tag k='place' v='city'/><tag k='name' v='Monaco'/>
    <tag k='official_name' v='Principat de Munegu'/><tag k='alt_name' v='Mourvegue;Mounegue'/></node>
  <node id='22' lat='43.800' lon='7.430'><tag k='place' v='village'/><tag k='name' v='Outside'/></node>
  <node id='23' lat='43.745' lon='7.412'><tag k='place' v='hamlet'/><tag k='name' v='Lonely'/></node>
  <node id='30' lat='43.741' lon='7.411'><tag k='addr:housenumber' v='1'/><tag k='addr:street' v='Rue A'/>
    <tag k='addr:city' v='monte-carlo'/><tag k='addr:postcode' v='98 000'/></node>
  <node id='31' lat='43.742' lon='7.413'><tag k='addr:housenumber' v='2'/><tag k='addr:street' v='Rue A'/>
    <tag k='addr:city' v='Monte-Carlo'/><tag k='addr:postcode' v='98000'/></node>
  <node id='32' lat='43.730' lon='7.420'><tag k='addr:housenumber' v='3'/><tag k='addr:street' v='Rue B'/>
    <tag k='addr:city' v='Nouvelle'/></node>
  <node id='33' lat='43.734' lon='7.426'><tag k='addr:housenumber' v='4'/><tag k='addr:street' v='Rue B'/>
    <tag k='addr:city' v='Nouvelle'/></node>
  <node id='40' lat='43.741' lon='7.412'/><node id='41' lat='43.733' lon='7.424'/>
  <way id='99'><nd ref='40'/><nd ref='41'/><tag k='highway' v='residential'/><tag k='name' v='Rue A'/></way>
  <way id='100'><nd ref='1'/><nd ref='2'/><nd ref='3'/><nd ref='4'/><nd ref='1'/></way>
  <way id='101'><nd ref='5'/><nd ref='6'/><nd ref='7'/><nd ref='8'/><nd ref='5'/></way>
  <way id='102'><nd ref='9'/><nd ref='10'/><nd ref='11'/></way>
  <way id='103'><nd ref='11'/><nd ref='12'/><nd ref='9'/></way>
  <relation id='200'><member type='way' ref='100' role='outer'/>
    <tag k='boundary' v='administrative'/><tag k='admin_level' v='2'/><tag k='ISO3166-1:alpha3' v='MCO'/>
    <tag k='name' v='Monaco'/></relation>
  <relation id='201'><member type='way' ref='101' role='outer'/>
    <tag k='boundary' v='administrative'/><tag k='admin_level' v='6'/><tag k='name' v='Bigger'/></relation>
  <relation id='202'><member type='way' ref='102' role='outer'/><member type='way' ref='103' role='outer'/>
    <tag k='boundary' v='administrative'/><tag k='admin_level' v='8'/><tag k='name' v='Monaco'/></relation>
  <relation id='203'><member type='way' ref='102' role='outer'/><member type='way' ref='999' role='outer'/>
    <tag k='boundary' v='administrative'/><tag k='admin_level' v='7'/><tag k='name' v='Broken'/></relation>
</osm>
)";

struct Record {
  std::string name, region;
  uint32_t x = 0, y = 0, kind = 0, addresses = 0;
  GGeoRect box;
};

class CityIndexBuilder : public ::testing::Test {
 protected:
  void SetUp() override {
    std::ofstream(dir.path("extract.osm"), std::ios::binary) << kExtract;
    zgeo_osm::ConvertOptions options;
    options.input = dir.path("extract.osm");
    options.output = dir.path("extract.cdt");
    options.city_index = dir.path();
    summary = zgeo_osm::convert_osm(options);
  }

  std::vector<Record> search(const char16_t* city) {
    AddrSearchAbs abs{GString(dir.u16().c_str())};
    AddrQuery query;
    query.set_country(GString(u"MCO"));
    query.set_city(GString(city));
    GVector<PlaceRecord*> found;
    EXPECT_EQ(abs.search(query, found), 0u);
    std::vector<Record> out;
    for (PlaceRecord* r : found) {
      out.push_back({u8(r->names()[0]->text.c_str()),
                     r->second_names().empty() ? "" : u8(r->second_names()[0]->text.c_str()), r->x, r->y,
                     r->first_attribute, r->second_attribute, r->bbox()->get_rect()});
      delete r;
    }
    return out;
  }

  TempDir dir;
  zgeo_osm::ConvertSummary summary;
};

PackedGeoCoordinate at(double lat, double lon) {
  return zgeo_osm::map_point({static_cast<int32_t>(std::lround(lon * 1e7)), static_cast<int32_t>(std::lround(lat * 1e7))}, 0);
}

TEST_F(CityIndexBuilder, PlacesAddressCitiesKeysAndRegions) {
  EXPECT_EQ(summary.city_index.places.at("MCO"), 4u);
  EXPECT_EQ(summary.city_index.from_addresses.at("MCO"), 1u);
  EXPECT_EQ(summary.city_index.dropped, 1u);  // Outside
  EXPECT_TRUE(search(u"Outside").empty());

  // Both spellings of the address city name the node; its postcode is a key.
  std::vector<Record> r = search(u"98 000");
  ASSERT_EQ(r.size(), 1u);
  EXPECT_EQ(r[0].name, "Monte-Carlo");
  EXPECT_EQ(r[0].addresses, 2u);
  EXPECT_EQ(r[0].kind, 5u);  // suburb
  EXPECT_EQ(r[0].region, "Monaco");  // level 8 is the smallest; Broken does not count
  // The box of its addresses, stretched to the midpoint of Rue A (43.737 N,
  // 7.418 E), whose city area the addresses name: south-east of them.
  const PackedGeoCoordinate a = at(43.741, 7.411), b = at(43.742, 7.413), mid = at(43.737, 7.418);
  const double slack = 1 << zgeo_osm::kRoadShift;  // the road points' rounding
  EXPECT_EQ(r[0].box.x, a.x);
  EXPECT_NEAR(r[0].box.y, mid.y, slack);
  EXPECT_NEAR(r[0].box.width, mid.x - a.x, slack);
  EXPECT_NEAR(r[0].box.y + r[0].box.height, b.y, 1);
  EXPECT_EQ(r[0].x, at(43.740, 7.410).x);
  EXPECT_EQ(r[0].y, at(43.740, 7.410).y);

  // The city: found by its official and alternative names; the boundary of
  // its own name is passed over for the next larger one.
  for (const char16_t* name : {u"Munegu", u"Mounegue", u"Mourvegue", u"principat monaco"}) {
    r = search(name);
    ASSERT_EQ(r.size(), 1u) << u8(name);
    EXPECT_EQ(r[0].name, "Monaco");
    EXPECT_EQ(r[0].region, "Bigger");
    EXPECT_EQ(r[0].kind, 1u);
  }
  // A place without addresses gets a square by its kind (a hamlet: 300 m).
  r = search(u"Lonely");
  ASSERT_EQ(r.size(), 1u);
  EXPECT_NEAR(r[0].box.height, 2 * 300 * 4294967296.0 / 40007863.0, 2);
  EXPECT_NEAR(r[0].box.y + r[0].box.height / 2.0, r[0].y, 1);

  // An address city without a place node: at the mean of its addresses,
  // with their box.
  r = search(u"nouvelle");
  ASSERT_EQ(r.size(), 1u);
  EXPECT_EQ(r[0].kind, 0u);
  EXPECT_EQ(r[0].addresses, 2u);
  const PackedGeoCoordinate mean = at(43.732, 7.423), low = at(43.730, 7.420), high = at(43.734, 7.426);
  EXPECT_NEAR(r[0].x, mean.x, 2);
  EXPECT_NEAR(r[0].y, mean.y, 2);
  EXPECT_EQ(r[0].box.x, low.x);
  EXPECT_EQ(r[0].box.width, high.x - low.x);
  EXPECT_EQ(r[0].region, "Bigger");  // east of the level-8 boundary
}

}  // namespace
