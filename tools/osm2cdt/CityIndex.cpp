/*
 * Gathers the places of an extract and writes one city index per country. Place nodes come first;
 * each address with a city then joins the nearest node of that name in its country, or a group
 * that becomes a place of its own. Only when all addresses are assigned is each place given its
 * search texts, position, extent and region, since these depend on its addresses. CountryLookup
 * supplies the country, and words_of the normalised form in which names are compared throughout.
 */
#include "osm2cdt/CityIndex.h"

#include <algorithm>
#include <cmath>
#include <cstring>
#include <memory>
#include <numbers>
#include <set>
#include <ostream>
#include <stdexcept>

#include "common/countries/CountryCodes.h"
#include "common/geometry/Qnr.h"
#include "fixtures/CityIndexWriter.h"
#include "mapdata/countries/CountryQuadtree.h"
#include "osm2cdt/CountryPackage.h"
#include "osm2cdt/RoadNetwork.h"

namespace zgeo_osm {
namespace {

using zgeo_fixtures::CityIndexWriter;
using zgeo_fixtures::CityPlace;

// The name language the builder writes: the names as tagged, in no
// particular language.
constexpr uint32_t kNameLanguage = 0;

// Place kinds: the first attribute of a record, and the half side of the
// square that stands for a place without addresses.
struct PlaceKind {
  const char* tag;
  uint32_t code;
  double half_side_m;
};
constexpr PlaceKind kKinds[] = {
    {"city", 1, 5000},   {"town", 2, 2500},          {"village", 3, 1000},     {"hamlet", 4, 300},
    {"suburb", 5, 1000}, {"quarter", 6, 700},         {"neighbourhood", 7, 400}, {"isolated_dwelling", 8, 100},
    {"locality", 9, 200},
};
constexpr PlaceKind kOtherKind = {"", 10, 500};
constexpr PlaceKind kAddressKind = {"", 0, 300};  // made from addr:city

// A tag that is not in the table gets the general kind, code 10 with a half side of 500 m, so each
// place node has a usable kind.
const PlaceKind& kind_of(const std::string& tag) {
  for (const PlaceKind& k : kKinds) {
    if (tag == k.tag) return k;
  }
  return kOtherKind;
}

// The country of a position from the written country packages.
class CountryLookup {
 public:
  // The packages are kept by reference and must outlive the lookup; the trees are read from them
  // on first use.
  CountryLookup(const std::string& country, const std::map<uint32_t, zgeo_fixtures::Bytes>& packages)
      : m_country(country), m_packages(packages) {}

  // The alpha-3 code, empty when the position is in no known country.
  std::string at(const zcore::PackedGeoCoordinate& p) {
    if (!m_country.empty()) return m_country;
    const uint32_t qnr = zcore::qnr_from_point(p, kCountryLevel);
    auto it = m_trees.find(qnr);
    if (it == m_trees.end()) {
      auto tree = std::make_unique<zcore::CountryQuadtree>();
      auto package = m_packages.find(qnr);
      // A missing or unreadable package is remembered as a null tree, so later positions in the
      // same tile return empty without another attempt to read it.
      if (package == m_packages.end() || tree->read(package->second.data(), package->second.size(), qnr) != 0) {
        tree.reset();
      }
      it = m_trees.emplace(qnr, std::move(tree)).first;
    }
    if (!it->second) return {};
    const uint32_t index = it->second->lookup(p);
    // Checked before the table is indexed: values from kUnknownCountry upwards name no country.
    if (index >= zcore::kUnknownCountry) return {};
    const char16_t* code = zcore::country_codes[index];
    return std::string(code, code + std::char_traits<char16_t>::length(code));
  }

 private:
  std::string m_country;
  const std::map<uint32_t, zgeo_fixtures::Bytes>& m_packages;
  std::map<uint32_t, std::unique_ptr<zcore::CountryQuadtree>> m_trees;
};

// The normalised words of a text joined by blanks: equal for texts that
// name the same place ("roquebrune-Cap-Martin", "Roquebrune-Cap-Martin").
std::string words_of(const std::string& text) {
  std::string out;
  for (const std::string& w : CityIndexWriter::keys_of(text)) out += (out.empty() ? "" : " ") + w;
  return out;
}

std::vector<std::string> split_semicolons(const std::string& text) {
  std::vector<std::string> out;
  size_t start = 0;
  while (start <= text.size()) {
    // Without a further semicolon the end is the text's length, and start then passes it and ends
    // the loop. Empty pieces are skipped, so "a;;b" gives "a" and "b"; blanks around a piece stay.
    const size_t end = std::min(text.find(';', start), text.size());
    if (end > start) out.push_back(text.substr(start, end - start));
    start = end + 1;
  }
  return out;
}

// One place being gathered: its node (or none), its addresses and name.
struct Gathered {
  std::string country;
  const PlaceNode* node = nullptr;
  std::string name;
  std::vector<const OsmAddress*> addresses;
};

// One metre is about 107.35 units, so the 300 m of an address place become about 32206.
double metres_to_units(double m) { return m * 4294967296.0 / 40007863.0; }

}  // namespace

CityIndexSummary write_city_index(const std::string& directory, const PlaceData& read, const OsmExtract& extract,
                                  const std::string& country,
                                  const std::map<uint32_t, zgeo_fixtures::Bytes>& country_packages,
                                  const std::map<std::string, MapBox>& city_extents) {
  CityIndexSummary summary;
  std::vector<AreaPolygon> polygons = area_polygons(read.areas, extract);
  // Done once here, so that the region search for each place runs over the candidate levels only.
  std::erase_if(polygons, [](const AreaPolygon& p) { return p.area->level < 4 || p.area->level > 8; });
  std::map<std::string, MapBox> extents;  // by the words of the city's name
  // Spellings with the same words share an entry, whose box grows to cover them all.
  for (const auto& [name, box] : city_extents) extents[words_of(name)].cover(box);
  CountryLookup countries(country, country_packages);

  // Place nodes, then addr:city groups that name none of them.
  std::vector<Gathered> places;
  // Holds indices rather than pointers, because places still grows and may move its elements. Only
  // places with a node are entered, which the distance search below relies on when it reads the
  // node.
  std::map<std::pair<std::string, std::string>, std::vector<size_t>> by_words;
  for (const PlaceNode& node : read.places) {
    const std::string c = countries.at(map_point(node.location, 0));
    if (c.empty()) {
      ++summary.dropped;
      continue;
    }
    by_words[{c, words_of(node.name)}].push_back(places.size());
    places.push_back({c, &node, node.name, {}});
  }
  std::map<std::pair<std::string, std::string>, std::vector<const OsmAddress*>> unnamed;
  for (const OsmAddress& a : extract.addresses) {
    if (a.city.empty()) continue;
    const std::string c = countries.at(map_point(a.location, 0));
    if (c.empty()) continue;
    const std::pair<std::string, std::string> key{c, words_of(a.city)};
    // A city text that yields no words could match nothing sensible and would lump unrelated
    // addresses into one group.
    if (key.second.empty()) continue;
    auto it = by_words.find(key);
    if (it == by_words.end()) {
      unnamed[key].push_back(&a);
      continue;
    }
    // The nearest place node of that name.
    size_t best = it->second[0];
    double best_d = INFINITY;
    for (size_t i : it->second) {
      // Squared distance in 1e-7 degrees, enough for comparing. Longitude is scaled by the cosine
      // of the latitude, as a degree of it is shorter away from the equator: at 60 degrees it
      // counts half.
      const double dx = (places[i].node->location.lon - a.location.lon) *
                        std::cos(a.location.lat * 1e-7 * std::numbers::pi / 180);
      const double dy = places[i].node->location.lat - a.location.lat;
      if (dx * dx + dy * dy < best_d) best_d = dx * dx + dy * dy, best = i;
    }
    places[best].addresses.push_back(&a);
  }
  for (auto& [key, addresses] : unnamed) {
    // The spelling most addresses use (the first in byte order on a tie).
    std::map<std::string, uint32_t> spellings;
    for (const OsmAddress* a : addresses) ++spellings[a->city];
    std::string name;
    uint32_t most = 0;
    for (const auto& [s, n] : spellings) {
      if (n > most) most = n, name = s;
    }
    // Appended after all addresses are matched, so an address group never attracts further
    // addresses.
    places.push_back({key.first, nullptr, name, addresses});
  }

  std::map<std::string, zgeo_fixtures::CityIndexSpec> specs;
  for (const Gathered& g : places) {
    CityPlace p;
    p.names = {{kNameLanguage, g.name}};
    const PlaceKind& kind = g.node ? kind_of(g.node->kind) : kAddressKind;
    p.first_attribute = kind.code;
    // The number of addresses; 0 for a place node that none of them names.
    p.second_attribute = static_cast<uint32_t>(g.addresses.size());
    p.key_texts.push_back(g.name);
    NodeLocation at;
    if (g.node) {
      at = g.node->location;
      for (const std::string& s : split_semicolons(g.node->alt_name)) p.key_texts.push_back(s);
      if (!g.node->official_name.empty()) p.key_texts.push_back(g.node->official_name);
    } else {
      // Summed in 64 bits: at 13.4 degrees each longitude is 134000000, and the 17th would already
      // pass an int32. The count is not zero, as a group is created together with its first
      // address.
      int64_t lon = 0, lat = 0;
      for (const OsmAddress* a : g.addresses) lon += a->location.lon, lat += a->location.lat;
      const auto n = static_cast<int64_t>(g.addresses.size());
      at = {static_cast<int32_t>(lon / n), static_cast<int32_t>(lat / n)};
    }
    // The set keeps a postcode shared by many addresses from being added as a search text more
    // than once.
    std::set<std::string> postcodes;
    for (const OsmAddress* a : g.addresses) {
      if (!a->postcode.empty()) postcodes.insert(squeezed_utf8(a->postcode));
    }
    p.key_texts.insert(p.key_texts.end(), postcodes.begin(), postcodes.end());
    const zcore::PackedGeoCoordinate position = map_point(at, 0);
    p.x = position.x, p.y = position.y;
    // Starts inverted, so that the first address sets both corners. Without addresses it stays
    // inverted and must be replaced by the square below.
    zcore::PackedGeoCoordinate low{~0u, ~0u}, high{0, 0};
    for (const OsmAddress* a : g.addresses) {
      const zcore::PackedGeoCoordinate q = map_point(a->location, 0);
      low = {std::min(low.x, q.x), std::min(low.y, q.y)};
      high = {std::max(high.x, q.x), std::max(high.y, q.y)};
    }
    if (g.addresses.empty() || (low.x == high.x && low.y == high.y)) {
      const double half_y = metres_to_units(kind.half_side_m);
      // Both axes have the same units per degree, so the square needs more of them in x away from
      // the equator. For a village at 60 degrees half_y is about 107353 units and half_x twice
      // that. The lower limit of 0.01 keeps the width bounded near the poles.
      const double half_x = half_y / std::max(0.01, std::cos(at.lat * 1e-7 * std::numbers::pi / 180));
      low = {static_cast<uint32_t>(p.x - half_x), static_cast<uint32_t>(p.y - half_y)};
      high = {static_cast<uint32_t>(p.x + half_x), static_cast<uint32_t>(p.y + half_y)};
    }
    if (auto it = extents.find(words_of(g.name)); it != extents.end()) {
      // The road box can only widen the extent, never shrink it, so the addresses stay covered.
      low = {std::min(low.x, it->second.low.x), std::min(low.y, it->second.low.y)};
      high = {std::max(high.x, it->second.high.x), std::max(high.y, it->second.high.y)};
    }
    p.x0 = low.x, p.y0 = low.y, p.x1 = high.x, p.y1 = high.y;
    // The region: the smallest complete boundary around it of another name.
    const AreaPolygon* region = nullptr;
    const std::string own = words_of(g.name);
    for (const AreaPolygon& polygon : polygons) {
      // Names are compared by their words, so a town inside its own municipality gets the next
      // larger area instead of its own name again.
      if (words_of(polygon.area->name) == own || !polygon.contains(at.lon * 1e-7, at.lat * 1e-7)) continue;
      if (!region || polygon.size < region->size) region = &polygon;
    }
    if (region) {
      p.second_names = {{kNameLanguage, region->area->name}};
      ++summary.with_region;
    }
    // The entry of a country is made with its first place, so no index is written for a country
    // without places.
    specs[g.country].places.push_back(std::move(p));
    ++summary.places[g.country];
    if (!g.node) ++summary.from_addresses[g.country];
  }
  for (const auto& [c, spec] : specs) CityIndexWriter::write(directory, c, spec);
  return summary;
}

void print_city_index(std::ostream& out, const CityIndexSummary& s) {
  for (const auto& [c, n] : s.places) {
    // A country whose places all have nodes has no entry here and is printed with 0.
    auto it = s.from_addresses.find(c);
    out << "  city index City" << c << ": " << n << " places (" << (it == s.from_addresses.end() ? 0 : it->second)
        << " from addr:city)\n";
  }
  out << "  city index: " << s.with_region << " places with a region\n";
  if (s.dropped) out << "  dropped: city index: place nodes in no known country: " << s.dropped << "\n";
}

}  // namespace zgeo_osm
