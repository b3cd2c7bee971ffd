#pragma once
// Test support of reverse geocoding and the place search: a written
// dataset with roads carrying street information (names, house numbers,
// area rows), the city, district and postal-code packages (13, 29, 39) of
// their level-10 QNode, a country quadtree (package 82) and place packages
// (68, 30, 10) at the road level. Each case may damage one package.
#include <cstdint>
#include <functional>
#include <memory>
#include <string>
#include <vector>

#include "common/countries/CountryCodes.h"
#include "common/geometry/Qnr.h"
#include "fixtures/AreaInfoWriter.h"
#include "fixtures/CountryQuadtreeWriter.h"
#include "fixtures/ElementTextWriter.h"
#include "fixtures/PoiWriter.h"
#include "fixtures/RoadNetworkWriter.h"
#include "mapdata/ManagerFixture.h"
#include "mapdata/countries/CountryQuadtree.h"
#include "mapdata/store/GMapDataManager.h"

namespace zgeo_test {

// Col and Row: the level-14 tile of the roads.
template <uint32_t Col = 8000, uint32_t Row = 6000>
class AddressMapTestAt : public ManagerTest {
 protected:
  // The base's name as derived tests call it (AddressMapTest::SetUp()).
  using AddressMapTest = AddressMapTestAt;
  static constexpr uint32_t kTile = 1u << 18;  // a level-14 tile in map units
  static constexpr uint32_t kCol = Col, kRow = Row;
  static constexpr uint32_t kAreaLevel = 10;
  static constexpr uint32_t kCountryLevel = 4;
  static uint32_t tile(int dx, int dy) { return zcore::qnr_make(kCol + dx, kRow + dy, 14); }
  static uint32_t area_node() { return zcore::qnr_to_level(tile(0, 0), kAreaLevel); }
  // A point in units from the centre tile's lower-left corner.
  static zcore::PackedGeoCoordinate at(int32_t x, int32_t y) {
    return {(kCol << 18) + static_cast<uint32_t>(x), (kRow << 18) + static_cast<uint32_t>(y)};
  }
  static zcore::ElementId road(uint32_t package, uint32_t index, uint32_t qnr = tile(0, 0)) {
    return {zcore::make_index_word(package, index), qnr};
  }
  static zcore::ElementId area(uint32_t package, uint32_t index) {
    return {zcore::make_index_word(package, index), area_node()};
  }

  void TearDown() override {
    manager.reset();
    ManagerTest::TearDown();
  }

  // Area names: cities and districts by index, postal codes by index.
  std::vector<std::string> cities, districts, postal_codes;
  // Places per package (68, 30, 10) and tile.
  struct TilePlaces {
    uint32_t package;
    uint32_t qnr;
    zgeo_fixtures::PoiPackageSpec spec;
  };
  std::vector<TilePlaces> places;
  zgeo_fixtures::RoadNetworkWriter net;
  const char16_t* country = u"MCO";

  // Writes everything (damage, when set, may replace any package's bytes:
  // (package id, bytes) -> bytes) and opens a manager on it.
  zcore::Status open(const std::function<zgeo_fixtures::Bytes(uint32_t, zgeo_fixtures::Bytes)>& damage = {}) {
    QNodeTree tree;
    net.write(tree);
    const uint32_t a = area_node();
    zcore::PackedGeoCoordinate c;
    zcore::qnr_center(a, c);
    const zcore::PackedGeoCoordinate ne{c.x + 64, c.y + 96};
    auto area_records = [&](uint32_t package, const std::vector<std::string>& names) {
      std::vector<zgeo_fixtures::AreaInfoRecord> records;
      for (uint32_t i = 0; i < names.size(); ++i)
        records.push_back({0, false, names[i], area(package, i), area(package, i), {c, ne}});
      return zgeo_fixtures::area_info_package(records, a, 0);
    };
    if (!cities.empty()) tree.node(a).add(13, area_records(13, cities));
    if (!districts.empty()) tree.node(a).add(29, area_records(29, districts));
    if (!postal_codes.empty()) {
      std::vector<zgeo_fixtures::ElementTextRecord> records;
      for (uint32_t i = 0; i < postal_codes.size(); ++i) records.push_back({area(39, i), postal_codes[i], std::nullopt});
      tree.node(a).add(39, zgeo_fixtures::element_text_package(records, 0));
    }
    const uint32_t root = zcore::qnr_to_level(a, kCountryLevel);
    zgeo_fixtures::CountryTreeSpec spec;
    spec.paint(root, a, static_cast<uint32_t>(zcore::country_index(country)));
    tree.node(root).add(zcore::CountryQuadtree::kPackageId, zgeo_fixtures::CountryQuadtreeWriter::write(spec, root));
    for (const TilePlaces& p : places) tree.node(p.qnr).add(p.package, zgeo_fixtures::write_poi_package(p.spec));
    if (damage) damage_packages(tree.root(), damage);
    auto table = zgeo_fixtures::RoadNetworkWriter::package_table();
    for (uint32_t p : {13u, 29u, 39u}) table.push_back({p, kAreaLevel, 0, 0xFF});
    table.push_back({zcore::CountryQuadtree::kPackageId, kCountryLevel, 0, 0xFF});
    for (uint32_t p : {10u, 30u, 68u}) table.push_back({p, 14, 0, 0xFF});
    zgeo_fixtures::HeaderWriter header;
    header.format_version(zgeo_fixtures::RoadNetworkWriter::kFormatVersion).package_table(table);
    header.encoding_name("UTF-8");
    header.u8(16, static_cast<uint8_t>(net.version()));
    manager = std::make_unique<zcore::GMapDataManager>();
    return init(*manager, header.body(), tree);
  }

  // A damage for open: package `package` cut to half its bytes or
  // overwritten with garbage of the same length.
  static std::function<zgeo_fixtures::Bytes(uint32_t, zgeo_fixtures::Bytes)> damaged(uint32_t package, bool cut) {
    return [package, cut](uint32_t id, zgeo_fixtures::Bytes b) {
      if (id != package) return b;
      if (cut) {
        b.resize(b.size() / 2);
      } else {
        for (size_t i = 0; i < b.size(); ++i) b[i] = static_cast<uint8_t>(0xA5 ^ (i * 37));
      }
      return b;
    };
  }

  std::unique_ptr<zcore::GMapDataManager> manager;

 private:
  static void damage_packages(zgeo_fixtures::QNodeSpec& node,
                              const std::function<zgeo_fixtures::Bytes(uint32_t, zgeo_fixtures::Bytes)>& damage) {
    for (zgeo_fixtures::PackageSpec& p : node.packages) p.body = damage(p.id, std::move(p.body));
    for (auto& child : node.children)
      if (child) damage_packages(*child, damage);
  }
};

using AddressMapTest = AddressMapTestAt<>;

}  // namespace zgeo_test
