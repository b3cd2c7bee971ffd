#pragma once
// Input layout of fuzz_osm2cdt, shared by the target and its seeds: bytes
// pick a small OpenStreetMap extract from a fixed vocabulary, written as
// OSM XML, so the builder meets odd topologies (loops, repeated nodes,
// zero-length segments, restrictions and boundaries over anything) rather
// than only XML syntax errors.
//   byte  node count - 1 (mod 24); per node: lat and lon as 16-bit
//         little-endian fractions of an 0.08 degree square over two tile
//         borders, a tag byte (bit 0 restaurant, bit 1 address, bits 2-4
//         house number and street)
//   byte  way count (mod 16); per way: tag byte (highway value), flag byte
//         (oneway, roundabout, name, maxspeed), node count - 1 (mod 8) and
//         that many node indexes (mod node count + 1; node count names a
//         node that the file does not hold)
//   byte  relation count (mod 6); per relation: kind byte, then three bytes
//         (turn restriction: from way, via, to way; boundary: member ways)
//   byte  bit 0: a box over the middle of the square
// Missing bytes read as 0.
#include <cstddef>
#include <cstdint>
#include <string>
#include <vector>

namespace zgeo_seeds {

struct OsmFuzzCase {
  std::string xml;
  bool box = false;
  double west = 0, south = 0, east = 0, north = 0;
};

class OsmFuzzBytes {
 public:
  OsmFuzzBytes(const uint8_t* data, size_t size) : m_data(data), m_size(size) {}
  uint32_t u8() { return m_pos < m_size ? m_data[m_pos++] : 0; }
  uint32_t u16() { return u8() | u8() << 8; }

 private:
  const uint8_t* m_data;
  size_t m_size;
  size_t m_pos = 0;
};

inline OsmFuzzCase osm_fuzz_case(const uint8_t* data, size_t size) {
  static const char* const kHighways[] = {"motorway", "trunk",       "primary",  "secondary", "tertiary",
                                          "residential", "service", "motorway_link", "footway", "unclassified"};
  static const char* const kNames[] = {"", "Rue A", "Avenue B", "Rue A"};
  static const char* const kNumbers[] = {"12", "7b", "0", "x", "1048577", "3", "4", "12-14"};
  static const char* const kOneway[] = {"", "yes", "-1", "no"};
  static const char* const kMaxspeed[] = {"", "50", "30 mph", "none"};
  static const char* const kRestrictions[] = {"no_left_turn",  "no_right_turn", "no_straight_on", "no_u_turn",
                                              "only_left_turn", "only_right_turn", "only_straight_on", "no_entry"};
  OsmFuzzBytes in(data, size);
  OsmFuzzCase out;
  std::string& x = out.xml;
  x = "<?xml version='1.0' encoding='UTF-8'?>\n<osm version='0.6' generator='fuzz'>\n";
  const uint32_t nodes = in.u8() % 24 + 1;
  for (uint32_t i = 0; i < nodes; ++i) {
    const double lat = 43.70 + in.u16() / 65535.0 * 0.08, lon = 7.38 + in.u16() / 65535.0 * 0.08;
    const uint32_t tags = in.u8();
    x += "<node id='" + std::to_string(i + 1) + "' lat='" + std::to_string(lat) + "' lon='" + std::to_string(lon) + "'>";
    if (tags & 1) x += "<tag k='amenity' v='restaurant'/><tag k='name' v='R'/>";
    if (tags & 2) {
      x += std::string("<tag k='addr:housenumber' v='") + kNumbers[(tags >> 2) & 7] + "'/>";
      x += std::string("<tag k='addr:street' v='") + kNames[1 + ((tags >> 5) & 1)] + "'/>";
    }
    x += "</node>\n";
  }
  const uint32_t ways = in.u8() % 16;
  for (uint32_t w = 0; w < ways; ++w) {
    const uint32_t kind = in.u8(), flags = in.u8(), count = in.u8() % 8 + 1;
    x += "<way id='" + std::to_string(100 + w) + "'>";
    for (uint32_t k = 0; k < count; ++k) {
      const uint32_t index = in.u8() % (nodes + 1);
      x += "<nd ref='" + std::to_string(index == nodes ? 9999 : index + 1) + "'/>";
    }
    if (kind % 11 == 10) x += "<tag k='route' v='ferry'/>";
    else x += std::string("<tag k='highway' v='") + kHighways[kind % 11] + "'/>";
    if (flags & 3) x += std::string("<tag k='oneway' v='") + kOneway[flags & 3] + "'/>";
    if (flags & 4) x += "<tag k='junction' v='roundabout'/>";
    if ((flags >> 3) & 3) x += std::string("<tag k='name' v='") + kNames[(flags >> 3) & 3] + "'/>";
    if ((flags >> 5) & 3) x += std::string("<tag k='maxspeed' v='") + kMaxspeed[(flags >> 5) & 3] + "'/>";
    if (flags & 0x80) x += "<tag k='amenity' v='parking'/>";
    x += "</way>\n";
  }
  const uint32_t relations = in.u8() % 6;
  for (uint32_t r = 0; r < relations; ++r) {
    const uint32_t kind = in.u8(), a = in.u8(), b = in.u8(), c = in.u8();
    auto way_ref = [&](uint32_t v) { return std::to_string(100 + v % (ways + 1)); };
    x += "<relation id='" + std::to_string(200 + r) + "'>";
    if (kind & 1) {
      x += "<member type='way' ref='" + way_ref(a) + "' role='from'/>";
      if (kind & 2) x += "<member type='way' ref='" + way_ref(b) + "' role='via'/>";
      else x += "<member type='node' ref='" + std::to_string(b % nodes + 1) + "' role='via'/>";
      x += "<member type='way' ref='" + way_ref(c) + "' role='to'/>";
      x += std::string("<tag k='type' v='restriction'/><tag k='restriction' v='") + kRestrictions[(kind >> 2) & 7] + "'/>";
    } else {
      for (uint32_t v : {a, b, c}) {
        x += "<member type='way' ref='" + way_ref(v) + "' role='" + (v & 0x80 ? "inner" : "outer") + "'/>";
      }
      x += "<tag k='type' v='boundary'/><tag k='boundary' v='administrative'/><tag k='admin_level' v='2'/>";
      x += kind & 2 ? "<tag k='ISO3166-1' v='mc'/>" : "<tag k='ISO3166-1:alpha3' v='MCO'/>";
    }
    x += "</relation>\n";
  }
  x += "</osm>\n";
  if (in.u8() & 1) {
    out.box = true;
    out.west = 7.40;
    out.south = 43.72;
    out.east = 7.44;
    out.north = 43.76;
  }
  return out;
}

}  // namespace zgeo_seeds
