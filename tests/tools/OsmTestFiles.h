#pragma once
// OSM files for the builder's tests, read and written with libosmium
// directly rather than through the builder: the raw tag values of ways, and
// an extract cut by a plain box.
#include <osmium/io/any_input.hpp>
#include <osmium/io/any_output.hpp>
#include <osmium/osm/node.hpp>
#include <osmium/osm/way.hpp>

#include <cstdint>
#include <map>
#include <string>

namespace zgeo_test {

// The value of `key` on every way that has it, by way id.
inline std::map<int64_t, std::string> way_tag_values(const std::string& path, const char* key) {
  std::map<int64_t, std::string> out;
  osmium::io::Reader reader(osmium::io::File(path), osmium::osm_entity_bits::way);
  while (osmium::memory::Buffer buffer = reader.read()) {
    for (const osmium::Way& way : buffer.select<osmium::Way>()) {
      if (const char* v = way.tags().get_value_by_key(key)) out[way.id()] = v;
    }
  }
  reader.close();
  return out;
}

// Writes `in` cut by a plain box, as the simple cut of extract tools or a
// box query without recursion gives it: the nodes inside the box (its
// border included), and every way and relation whole, so that ways refer
// to nodes the file does not hold. The output format follows the name.
inline void write_box_cut(const std::string& in, const std::string& out, double west, double south, double east,
                          double north) {
  osmium::io::Reader reader{osmium::io::File(in)};
  osmium::io::Writer writer{osmium::io::File(out), reader.header(), osmium::io::overwrite::allow};
  while (osmium::memory::Buffer buffer = reader.read()) {
    for (const osmium::OSMObject& object : buffer.select<osmium::OSMObject>()) {
      if (object.type() == osmium::item_type::node) {
        const osmium::Location loc = static_cast<const osmium::Node&>(object).location();
        if (!loc.valid() || loc.lon() < west || loc.lon() > east || loc.lat() < south || loc.lat() > north) continue;
      }
      writer(object);
    }
  }
  writer.close();
  reader.close();
}

}  // namespace zgeo_test
