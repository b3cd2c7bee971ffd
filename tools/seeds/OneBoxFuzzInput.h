#pragma once
// Input layout of fuzz_one_box, shared by the target and its seeds: the
// bytes as little-endian UTF-16 units, at most 64 (an odd last byte and
// what lies beyond 64 units are ignored), searched as one text. The map is
// the tile street search's small map (Lindenweg in Bayreuth, postcodes
// 95444 and 95445); its city index for DEU, written beside it, knows
// Bayreuth, its two districts and its postcodes over the map's box.
#include <cstddef>
#include <cstdint>
#include <string>
#include <vector>

#include "fixtures/CityIndexWriter.h"
#include "mapdata/areas/GGeoArea.h"

namespace zgeo_seeds {

constexpr size_t kOneBoxMaxUnits = 64;

inline std::u16string one_box_text(const uint8_t* data, size_t size) {
  std::u16string text;
  for (size_t i = 0; i + 1 < size && text.size() < kOneBoxMaxUnits; i += 2)
    text.push_back(static_cast<char16_t>(data[i] | data[i + 1] << 8));
  return text;
}

inline std::vector<uint8_t> one_box_input(const std::u16string& text) {
  std::vector<uint8_t> out;
  for (char16_t u : text) {
    out.push_back(static_cast<uint8_t>(u));
    out.push_back(static_cast<uint8_t>(u >> 8));
  }
  return out;
}

// Writes the city index of DEU into directory for a map of that box.
inline void write_one_box_city_index(const std::string& directory, const zcore::GGeoRect& box) {
  zgeo_fixtures::CityIndexSpec spec;
  auto place = [&](const char* name, const char* region, const char* keys) {
    zgeo_fixtures::CityPlace p;
    p.names = {{0, name}};
    if (*region) p.second_names = {{0, region}};
    p.x = box.x + box.width / 2, p.y = box.y + box.height / 2;
    p.x0 = box.x, p.y0 = box.y;
    p.x1 = box.x + box.width, p.y1 = box.y + box.height;
    p.key_texts = {keys};
    spec.places.push_back(p);
  };
  place("Bayreuth", "Oberfranken", "Bayreuth 95444 95445");
  place("Altstadt", "Bayreuth", "Altstadt 95444");
  place("Neustadt", "Bayreuth", "Neustadt 95445");
  zgeo_fixtures::CityIndexWriter::write(directory, "DEU", spec);
}

// The texts of the one-box tests.
inline std::vector<std::u16string> one_box_seed_texts() {
  return {u"Lindenweg 5, Bayreuth",
          u"Lindenweg 6 Bayreuth DEU",
          u"DEU Bayreuth Lindenweg",
          u"95444",
          u"95445 DEU",
          u"Bayreuth",
          u"Germany",
          u"DEU",
          u"Altstadt Bayreuth Querweg 3",
          u"GBR SW1A 1AA",
          u"gbr SW1A 1AA",
          u"Main St 12, Neustadt, DEU",
          u"a b c d e f g h",
          u"Stra\u00DFe 1 M\u00FCnchen",
          u"",
          u"1 2 3 4 5 6 7"};
}

}  // namespace zgeo_seeds
