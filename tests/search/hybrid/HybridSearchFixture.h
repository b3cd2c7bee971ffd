#pragma once
// Test support of the hybrid and one-box searches: the written address map
// with a city index written into its disk cache's root, and a hybrid
// search that records what each source was asked (and can make one fail)
// before it asks the real one.
#include <cstdint>
#include <filesystem>
#include <string>
#include <vector>

#include "fixtures/CityIndexWriter.h"
#include "search/AddressMapFixture.h"
#include "search/cityindex/PlaceRecord.h"
#include "search/hybrid/HybridAddrSearch.h"
#include "search/records/AddrQuery.h"
#include "support/WideText.h"

namespace zgeo_test {

class RecordingHybrid : public zcore::HybridAddrSearch {
 public:
  using HybridAddrSearch::HybridAddrSearch;

  // "index TEXT", "located TEXT", "names TEXT in N areas",
  // "tiles STREET #N postal P in N areas", in call order.
  std::vector<std::string> asked;
  uint32_t fail_index = 0, fail_names = 0, fail_tiles = 0;

 protected:
  uint32_t city_places(zcore::AddrQuery& query, bool located, zcore::GVector<zcore::PlaceRecord*>& places) override {
    asked.push_back(std::string(located ? "located " : "index ") + u8(query.get_city().c_str()));
    return fail_index ? fail_index : HybridAddrSearch::city_places(query, located, places);
  }
  uint32_t street_names(const zcore::GVector<const zcore::GGeoArea*>& areas, const char16_t* text,
                        zcore::GVector<zcore::PlaceRecord*>& places, uint16_t maximum) override {
    asked.push_back("names " + u8(text) + " in " + std::to_string(areas.size()) + " areas");
    return fail_names ? fail_names : HybridAddrSearch::street_names(areas, text, places, maximum);
  }
  uint32_t tile_streets(const zcore::GVector<const zcore::GGeoArea*>& areas, bool postal_code, const char16_t* street,
                        int32_t house_number, uint32_t maximum, zcore::AddrResultList*& results) override {
    asked.push_back("tiles " + u8(street) + " #" + std::to_string(house_number) + " postal " +
                    std::to_string(postal_code) + " in " + std::to_string(areas.size()) + " areas");
    return fail_tiles ? fail_tiles
                      : HybridAddrSearch::tile_streets(areas, postal_code, street, house_number, maximum, results);
  }
};

// A place of the city index with a box around the centre tile.
inline zgeo_fixtures::CityPlace city_place(const std::string& name, const std::string& region,
                                           const zcore::PackedGeoCoordinate& at, const std::string& key,
                                           uint32_t half_width = 100000) {
  zgeo_fixtures::CityPlace p;
  p.names = {{0, name}};
  if (!region.empty()) p.second_names = {{0, region}};
  p.x = at.x, p.y = at.y;
  p.x0 = at.x - half_width, p.y0 = at.y - half_width;
  p.x1 = at.x + half_width, p.y1 = at.y + half_width;
  p.key_texts = {key};
  return p;
}

// Writes the city index of one country into the manager's cache root.
inline void write_city_index(const ManagerFiles& files, const std::string& country,
                             const zgeo_fixtures::CityIndexSpec& spec) {
  std::filesystem::create_directories(files.root());
  zgeo_fixtures::CityIndexWriter::write(files.root(), country, spec);
}

inline zcore::AddrQuery query(const char16_t* country, const char16_t* city, const char16_t* street = u"",
                              uint32_t number = 0) {
  zcore::AddrQuery q;
  q.set_country(zcore::GString(country));
  q.set_city(zcore::GString(city));
  q.set_street(zcore::GString(street));
  q.set_house_number(number);
  q.set_max_results(1024);
  return q;
}

// The city texts of a list, "<null>" for none.
inline std::vector<std::string> city_texts(const zcore::AddrResultList& list) {
  std::vector<std::string> out;
  for (const zcore::AddrResult& a : list) out.push_back(a.city ? u8(a.city) : "<null>");
  return out;
}

// The address map laid around the capital of Monaco (its tile holds the
// capital's position): two streets of the city "Monaco" pass just north
// and south of it, and the city index of MCO knows the place "Monaco".
class CapitalMapTest : public AddressMapTestAt<8529, 6086> {
 protected:
  static constexpr int32_t kCapitalX = 236400, kCapitalY = 152877;  // in the tile

  void SetUp() override {
    AddressMapTestAt::SetUp();
    cities = {"Monaco"};
    postal_codes = {"98000"};
    const zcore::ElementId monaco = area(13, 0), code = area(39, 0);
    for (uint32_t i = 0; i < 2; ++i) {
      zgeo_fixtures::RoadSpec r;
      r.id = road(53, i);
      const int32_t y = kCapitalY + (i == 0 ? 300 : -300);
      r.points = {at(20000, y), at(255000, y)};
      r.name = i == 0 ? "Rue Nord" : "Rue Sud";
      r.numbers = {2, {1, 2}, {40, 40}};
      r.areas = {{{monaco, zcore::ElementId{}, code}, {monaco, zcore::ElementId{}, code}}};
      net.add(r);
    }
    zgeo_fixtures::CityIndexSpec mco;
    mco.places = {city_place("Monaco", "", at(100000, 100000), "Monaco")};
    write_city_index(files, "MCO", mco);
  }

  static zcore::PackedGeoCoordinate capital() { return at(kCapitalX, kCapitalY); }
};

}  // namespace zgeo_test
