// The reader keeps the city, suburb, postcode and house number as tagged beside
// the parsed number and the street, for nodes and ways alike.
#include <gtest/gtest.h>

#include <fstream>

#include "osm2cdt/OsmReader.h"
#include "support/TempDir.h"

namespace {

// The numeric character reference in the first street is resolved by the XML parser, so the
// expected value below is the UTF-8 text. Way 10 repeats node 3 to close its ring.
const char* kAddresses = R"(<?xml version='1.0' encoding='UTF-8'?>
<osm version='0.6' generator='test'>
  <node id='1' lat='49.95' lon='11.58'><tag k='addr:housenumber' v='12a'/><tag k='addr:street' v='Maximilianstra&#223;e'/>
    <tag k='addr:city' v='Bayreuth'/><tag k='addr:postcode' v='95444'/><tag k='addr:suburb' v='Altstadt'/></node>
  <node id='2' lat='49.95' lon='11.59'><tag k='addr:housenumber' v='3'/><tag k='addr:street' v='Ring'/></node>
  <node id='3' lat='49.96' lon='11.58'/>
  <node id='4' lat='49.96' lon='11.59'/>
  <node id='5' lat='49.97' lon='11.59'/>
  <way id='10'><nd ref='3'/><nd ref='4'/><nd ref='5'/><nd ref='3'/><tag k='building' v='yes'/>
    <tag k='addr:housenumber' v='7 - 9'/><tag k='addr:street' v='Am Markt'/><tag k='addr:city' v='Bad Berneck'/></way>
</osm>
)";

TEST(OsmReaderAddresses, KeepCityPostcodeAndNumberAsTagged) {
  zgeo_test::TempDir dir;
  const std::string path = dir.path("addresses.osm");
  std::ofstream(path) << kAddresses;
  const zgeo_osm::OsmExtract extract = zgeo_osm::read_osm_file(path);
  // Nodes 3 to 5 carry no address tags and must give no entry. The assertion also protects the
  // indexing in the loop below.
  ASSERT_EQ(extract.addresses.size(), 3u);
  // The parsed number is the leading digits, 12 for "12a" and 7 for "7 - 9", while the text stays
  // whole. Absent tags are expected as empty strings. The first street is split into two literals
  // because a hex escape takes every hex digit that follows, and would swallow the "e".
  const struct {
    int64_t id;
    uint32_t number;
    const char* number_text;
    const char* street;
    const char* city;
    const char* postcode;
    const char* suburb;
  } rows[] = {
      {1, 12, "12a", "Maximilianstra\xC3\x9F" "e", "Bayreuth", "95444", "Altstadt"},
      {2, 3, "3", "Ring", "", "", ""},
      {10, 7, "7 - 9", "Am Markt", "Bad Berneck", "", ""},
  };
  // Rows are matched by position: the nodes in file order, then the way.
  for (uint32_t i = 0; i < 3; ++i) {
    const zgeo_osm::OsmAddress& a = extract.addresses[i];
    EXPECT_EQ(a.id, rows[i].id);
    EXPECT_EQ(a.number, rows[i].number) << a.id;
    EXPECT_EQ(a.number_text, rows[i].number_text) << a.id;
    EXPECT_EQ(a.street, rows[i].street) << a.id;
    EXPECT_EQ(a.city, rows[i].city) << a.id;
    EXPECT_EQ(a.postcode, rows[i].postcode) << a.id;
    EXPECT_EQ(a.suburb, rows[i].suburb) << a.id;
  }
}

}  // namespace
