/*
 * Gives each side of each road element a city, a district and a postal code, and turns the
 * distinct texts into area elements with ids and package bodies. build_search_areas tries the
 * attached addresses first and then asks AreaRules for boundaries, nearby addresses or place
 * nodes, as the kind allows. Only when all sides have their texts are the areas numbered, and a
 * last pass puts the ids back on the sides. fill_area_table later turns the ids of one street
 * package's segments into its sections and rows, so it needs the finished elements.
 */
#include "osm2cdt/SearchAreas.h"

#include <algorithm>
#include <cmath>
#include <limits>
#include <numbers>
#include <ostream>
#include <set>
#include <unordered_map>

#include "common/geometry/Qnr.h"
#include "fixtures/AreaInfoWriter.h"
#include "fixtures/ElementTextWriter.h"
#include "osm2cdt/StreetSearchPackages.h"

namespace zgeo_osm {
namespace {

// The full circle of 360 degrees is 2^32 units, so a metre is about 107.35 units along y. Along x
// the same metre takes more units away from the equator, which cos_lat accounts for.
constexpr double kUnitsPerMetre = 4294967296.0 / 40007863.0;
constexpr double kNearbyAddressMetres = 500;
constexpr double kCityPlaceMetres = 5000;
constexpr double kDistrictPlaceMetres = 1000;
constexpr uint32_t kMaxText = 255;

double cos_lat(uint32_t y) { return std::cos((y * (360.0 / 4294967296.0) - 90.0) * std::numbers::pi / 180); }

double metres_between(zcore::PackedGeoCoordinate a, zcore::PackedGeoCoordinate b) {
  // The subtraction is done in signed 64 bits; in uint32_t a point to the west or south would wrap
  // to a huge distance. The cosine is taken at a, which is close enough over a few kilometres.
  const double dx = static_cast<double>(static_cast<int64_t>(b.x) - a.x) * cos_lat(a.y);
  const double dy = static_cast<double>(static_cast<int64_t>(b.y) - a.y);
  return std::hypot(dx, dy) / kUnitsPerMetre;
}

// The text of an address for a kind: addr:city, addr:suburb or the
// squeezed addr:postcode.
std::string address_text(const OsmAddress& a, uint32_t kind) {
  return kind == kCityKind ? a.city : kind == kDistrictKind ? a.suburb : squeezed_utf8(a.postcode);
}

// The most frequent non-empty text; on a tie the first in code order.
std::string most_frequent(const std::map<std::string, uint32_t>& counts) {
  std::string best;
  uint32_t most = 0;
  for (const auto& [text, n] : counts) {
    // The map runs in code order and only a larger count replaces the best, so Aach 2 and Bonn 2
    // give Aach. Callers may count empty texts, which are passed over here.
    if (!text.empty() && n > most) most = n, best = text;
  }
  return best;
}

// At most 255 bytes, cut before a UTF-8 continuation byte.
std::string record_text(const std::string& text) {
  if (text.size() <= kMaxText) return text;
  // text[end] is the first byte left out. If a two-byte character fills bytes 254 and 255, end
  // steps back to 254 and the whole character goes.
  size_t end = kMaxText;
  while (end > 0 && (static_cast<unsigned char>(text[end]) & 0xC0) == 0x80) --end;
  return text.substr(0, end);
}

// The addresses by cells of 2^16 units, for the look-ups within 500 m.
class AddressGrid {
 public:
  // Points are kept at full resolution (shift 0), and m_points runs parallel to the extract's
  // addresses. The extract is held by reference and must outlive the grid.
  explicit AddressGrid(const OsmExtract& extract) : m_extract(extract) {
    for (uint32_t i = 0; i < extract.addresses.size(); ++i) {
      const zcore::PackedGeoCoordinate p = map_point(extract.addresses[i].location, 0);
      m_points.push_back(p);
      m_cells[key(p.x >> kCellBits, p.y >> kCellBits)].push_back(i);
    }
  }

  // The most frequent text of a kind among the addresses within `metres`.
  std::string most_frequent_near(zcore::PackedGeoCoordinate p, double metres, uint32_t kind) const {
    // 500 m are about 53,677 units in y and, at 60 degrees latitude, twice that in x. The floor of
    // 0.01 keeps the x range finite near the poles.
    const double ry = metres * kUnitsPerMetre, rx = ry / std::max(0.01, cos_lat(p.y));
    // The range can pass the edge of the map. A negative value then gives a negative cell, whose
    // key matches no stored cell.
    const auto cell = [](double v) { return static_cast<int64_t>(std::floor(v)) >> kCellBits; };
    std::map<std::string, uint32_t> counts;
    for (int64_t cx = cell(p.x - rx); cx <= cell(p.x + rx); ++cx)
      for (int64_t cy = cell(p.y - ry); cy <= cell(p.y + ry); ++cy) {
        auto it = m_cells.find(key(cx, cy));
        if (it == m_cells.end()) continue;
        for (uint32_t i : it->second) {
          // The cells cover a rectangle larger than the circle, so each address is still measured.
          if (metres_between(p, m_points[i]) > metres) continue;
          const std::string text = address_text(m_extract.addresses[i], kind);
          if (!text.empty()) ++counts[text];
        }
      }
    return most_frequent(counts);
  }

 private:
  static constexpr uint32_t kCellBits = 16;
  static uint64_t key(int64_t x, int64_t y) { return static_cast<uint64_t>(x) << 32 | static_cast<uint32_t>(y); }
  const OsmExtract& m_extract;
  std::vector<zcore::PackedGeoCoordinate> m_points;
  std::unordered_map<uint64_t, std::vector<uint32_t>> m_cells;
};

// A complete boundary with its box in degrees for a quick refusal.
struct Boundary {
  const AreaPolygon* polygon;
  double west, south, east, north;
};

// The look-ups for a side whose own addresses give no text; each returns an empty string when
// nothing fits. The boundaries point into m_polygons and the places into the caller's PlaceData,
// so m_polygons must not change after construction and the PlaceData must outlive this object.
class AreaRules {
 public:
  AreaRules(const OsmExtract& extract, const PlaceData& places)
      : m_grid(extract), m_polygons(area_polygons(places.areas, extract)) {
    for (const AreaPolygon& p : m_polygons) {
      // The box starts inside out, so the first point sets all four sides; a polygon without
      // points keeps it and is refused for every location.
      Boundary b{&p, 180, 90, -180, -90};
      for (const auto& ring : p.rings)
        for (const auto& [lon, lat] : ring)
          b.west = std::min(b.west, lon), b.east = std::max(b.east, lon), b.south = std::min(b.south, lat),
          b.north = std::max(b.north, lat);
      const uint32_t level = p.area->level;
      // Level 0 counts as a postal code, 7 and 8 as a city, 9 and 10 as a district. Other levels,
      // such as 6, are not used.
      const int kind = level == 0 ? kPostcodeKind : level == 7 || level == 8 ? kCityKind
                                                   : level == 9 || level == 10 ? kDistrictKind : -1;
      if (kind >= 0) m_boundaries[kind].push_back(b);
    }
    for (const PlaceNode& p : places.places) m_places.push_back({&p, map_point(p.location, 0)});
  }

  // The name of the smallest complete boundary of the kind containing p;
  // on equal sizes the first name in code order.
  std::string boundary(uint32_t kind, zcore::PackedGeoCoordinate p) const {
    double lon = 0, lat = 0;
    map_point_degrees(p, lon, lat);
    const AreaPolygon* best = nullptr;
    for (const Boundary& b : m_boundaries[kind]) {
      // The box comparison comes first, so that the polygon test runs only for boundaries that can
      // contain the point.
      if (lon < b.west || lon > b.east || lat < b.south || lat > b.north || !b.polygon->contains(lon, lat)) continue;
      if (!best || b.polygon->size < best->size ||
          (b.polygon->size == best->size && b.polygon->area->name < best->area->name)) {
        best = b.polygon;
      }
    }
    return best ? best->area->name : std::string();
  }

  std::string nearby(uint32_t kind, zcore::PackedGeoCoordinate p) const {
    return m_grid.most_frequent_near(p, kNearbyAddressMetres, kind);
  }

  // The name of the nearest place node of one of the kinds within metres
  // whose name is not `other`.
  std::string place(std::initializer_list<const char*> kinds, zcore::PackedGeoCoordinate p, double metres,
                    const std::string& other) const {
    const PlaceNode* best = nullptr;
    // Starting at the limit with a strict comparison leaves out a node exactly at that distance.
    // On equal distances the first name in code order wins.
    double best_d = metres;
    for (const auto& [node, at] : m_places) {
      if (node->name == other) continue;
      const std::string& kind = node->kind;  // clang 14 lambdas cannot capture a structured binding
      if (std::none_of(kinds.begin(), kinds.end(), [&](const char* k) { return kind == k; })) continue;
      const double d = metres_between(p, at);
      if (d < best_d || (d == best_d && best && node->name < best->name)) best_d = d, best = node;
    }
    return best ? best->name : std::string();
  }

 private:
  AddressGrid m_grid;
  std::vector<AreaPolygon> m_polygons;
  std::vector<Boundary> m_boundaries[3];
  std::vector<std::pair<const PlaceNode*, zcore::PackedGeoCoordinate>> m_places;
};

// A multiple of 2^kSearchAreaShift: rounded down, up or to the nearest.
uint32_t round_down(uint32_t v) { return v & ~((1u << kSearchAreaShift) - 1); }
uint32_t round_up(uint32_t v) {
  // The sum needs 64 bits: near the top of the range a 32-bit one would wrap to 0. The result is
  // held at the largest multiple that fits in 32 bits.
  const uint64_t up = (uint64_t{v} + (1u << kSearchAreaShift) - 1) & ~uint64_t{(1u << kSearchAreaShift) - 1};
  return static_cast<uint32_t>(std::min<uint64_t>(up, round_down(0xFFFFFFFFu)));
}
uint32_t round_near(uint32_t v) {
  // Half a step is added before the low bits are cleared, so a value midway between two multiples
  // goes up.
  const uint64_t n = (uint64_t{v} + (1u << (kSearchAreaShift - 1))) & ~uint64_t{(1u << kSearchAreaShift) - 1};
  return static_cast<uint32_t>(std::min<uint64_t>(n, round_down(0xFFFFFFFFu)));
}

}  // namespace

void MapBox::cover(zcore::PackedGeoCoordinate p) {
  low = {std::min(low.x, p.x), std::min(low.y, p.y)};
  high = {std::max(high.x, p.x), std::max(high.y, p.y)};
}

void MapBox::cover(const MapBox& box) {
  // A box whose low is past its high holds no point yet; covering its corners would stretch this
  // one wrongly.
  if (box.low.x > box.high.x) return;
  cover(box.low);
  cover(box.high);
}

std::string squeezed_utf8(const std::string& text) {
  std::string out;
  for (char c : text) {
    // Dropping single bytes cannot damage a UTF-8 character, as these three never occur inside a
    // longer sequence. "12 345-6" becomes "123456".
    if (c != ' ' && c != '\t' && c != '-') out += c;
  }
  return out;
}

SearchAreas build_search_areas(const RoadNetwork& net, const TiledRoads& roads, const OsmExtract& extract,
                               const HouseNumberRanges& numbers, const PlaceData& places) {
  SearchAreas out;
  const AreaRules rules(extract, places);
  // An element index addresses the network, the ids, the texts and the area ids alike, so the
  // shorter of the two inputs sets the count.
  const uint32_t count = static_cast<uint32_t>(std::min(net.elements.size(), roads.ids.size()));
  out.texts.resize(count);
  out.elements.resize(count);
  // The attached addresses by element and side.
  std::vector<std::array<std::vector<const OsmAddress*>, 2>> attached(count);
  for (uint32_t a = 0; a < numbers.placements.size() && a < extract.addresses.size(); ++a) {
    const AddressPlacement& p = numbers.placements[a];
    // Placements run parallel to the extract's addresses; one whose element is not below count
    // stays unattached.
    if (p.element < count) attached[p.element][p.side & 1].push_back(&extract.addresses[a]);
  }
  // Per kind and text, the midpoints of the elements that name it.
  std::map<std::string, std::vector<zcore::PackedGeoCoordinate>> named[3];
  for (uint32_t e = 0; e < count; ++e) {
    // An element without an id keeps empty texts and is not counted in the summary.
    if (roads.ids[e].is_none()) continue;
    const zcore::PackedGeoCoordinate mid = halfway_point(net.elements[e].points);
    // The city has to be settled before the district, whose place-node rule reads it from
    // out.texts.
    for (uint32_t kind = 0; kind < 3; ++kind) {
      // The rules after the addresses depend on the midpoint alone (the
      // district's place node also on the side's city).
      for (uint32_t side = 0; side < 2; ++side) {
        std::string text;
        uint32_t rule = kRuleSideAddresses;
        // The first round counts the addresses of this side, the second those of both sides. rule
        // moves on by one after a round without a text, so the two address rules must have
        // consecutive numbers.
        for (const bool whole : {false, true}) {
          std::map<std::string, uint32_t> counts;
          for (uint32_t s = 0; s < 2; ++s) {
            if (!whole && s != side) continue;
            for (const OsmAddress* a : attached[e][s]) ++counts[address_text(*a, kind)];
          }
          text = most_frequent(counts);
          if (!text.empty()) break;
          ++rule;
        }
        // The comma makes both assignments depend on the condition. A rule is noted even when its
        // look-up finds nothing; the next one overwrites it, or kRuleNone does at the end.
        if (text.empty()) text = rules.boundary(kind, mid), rule = kRuleBoundary;
        // Districts skip this rule and go from the boundary straight to the place nodes.
        if (text.empty() && kind != kDistrictKind) text = rules.nearby(kind, mid), rule = kRuleNearbyAddresses;
        if (text.empty() && kind == kCityKind) {
          text = rules.place({"city", "town", "village"}, mid, kCityPlaceMetres, {}), rule = kRulePlaceNode;
        }
        if (text.empty() && kind == kDistrictKind) {
          text = rules.place({"suburb", "quarter", "neighbourhood", "village", "hamlet"}, mid, kDistrictPlaceMetres,
                             out.texts[e][side][kCityKind]);
          rule = kRulePlaceNode;
        }
        // The text is cut before it becomes a key, so names that agree in the part that is kept
        // share one area.
        text = record_text(text);
        if (text.empty()) rule = kRuleNone;
        ++out.summary.sides[kind][rule];
        out.texts[e][side][kind] = text;
        if (!text.empty()) {
          std::vector<zcore::PackedGeoCoordinate>& mids = named[kind][text];
          // An element with the same text on both sides adds its midpoint once, so it does not
          // weigh double in the mean. With two different texts, each gets the midpoint.
          if (side == 0 || out.texts[e][0][kind] != text) mids.push_back(mid);
        }
      }
    }
  }

  // One area element per kind and text, numbered per level-10 QNode in
  // text order.
  std::map<std::string, zcore::ElementId> ids[3];
  for (uint32_t kind = 0; kind < 3; ++kind) {
    std::map<uint32_t, std::vector<size_t>> by_qnode;
    for (const auto& [text, mids] : named[kind]) {
      SearchArea area;
      area.kind = kind;
      area.text = text;
      // Doubles hold these sums exactly up to about two million midpoints, where 32 bits would
      // overflow at once. The list is not empty, since a text is entered together with its first
      // midpoint.
      double sx = 0, sy = 0;
      for (const zcore::PackedGeoCoordinate& p : mids) area.box.cover(p), sx += p.x, sy += p.y;
      area.mean = {static_cast<uint32_t>(std::llround(sx / mids.size())),
                   static_cast<uint32_t>(std::llround(sy / mids.size()))};
      // The QNode of the mean owns the area, though its elements may lie in others; they reach it
      // through the qnr in the id. Indexes are stored because out.areas may still move as it
      // grows.
      by_qnode[zcore::qnr_from_point(area.mean, kSearchAreaLevel)].push_back(out.areas.size());
      out.areas.push_back(std::move(area));
    }
    const uint32_t package = kAreaKindPackages[kind];
    for (const auto& [qnr, list] : by_qnode) {
      std::vector<zgeo_fixtures::AreaInfoRecord> records;
      std::vector<zgeo_fixtures::ElementTextRecord> texts;
      for (uint32_t i = 0; i < list.size(); ++i) {  // texts already in code order
        SearchArea& area = out.areas[list[i]];
        // The package id fills the top byte and the place in the QNode the rest: the third city of
        // a QNode gets 13 << 24 | 2. This leaves room for 2^24 areas per kind and QNode.
        area.id = zcore::ElementId{package << 24 | i, qnr};
        ids[kind][area.text] = area.id;
        if (kind == kPostcodeKind) {
          // A postal code is stored as a text at its mean point, the other kinds as a text with a
          // box.
          texts.push_back({area.id, area.text, zcore::PackedGeoCoordinate{round_near(area.mean.x), round_near(area.mean.y)}});
        } else {
          zgeo_fixtures::AreaInfoRecord r;
          r.kind = 0;
          r.text = area.text;
          r.id_a = r.id_b = area.id;
          // The corners are rounded outwards, so that the stored box still covers the midpoints it
          // was built from, short of the clamp at the top of the range.
          r.points = {{round_down(area.box.low.x), round_down(area.box.low.y)},
                      {round_up(area.box.high.x), round_up(area.box.high.y)}};
          records.push_back(std::move(r));
        }
      }
      out.bodies[{qnr, package}] = kind == kPostcodeKind
                                       ? zgeo_fixtures::element_text_package(texts, kSearchAreaShift)
                                       : zgeo_fixtures::area_info_package(records, qnr, kSearchAreaShift);
    }
    out.summary.areas[kind] = static_cast<uint32_t>(named[kind].size());
  }
  for (uint32_t e = 0; e < count; ++e)
    for (uint32_t side = 0; side < 2; ++side)
      for (uint32_t kind = 0; kind < 3; ++kind) {
        // The ids exist only now, after all texts were gathered. The look-up by at() finds each
        // one, because every non-empty text became an area above.
        const std::string& text = out.texts[e][side][kind];
        if (!text.empty()) out.elements[e][side][kind] = ids[kind].at(text);
      }
  return out;
}

std::map<std::string, MapBox> city_extents(const SearchAreas& areas) {
  std::map<std::string, MapBox> out;
  for (const SearchArea& a : areas.areas) {
    // The boxes span the midpoints of the elements, not their full length, so the end of a street
    // may lie outside its city's extent.
    if (a.kind == kCityKind) out[a.text].cover(a.box);
  }
  return out;
}

std::vector<zgeo_fixtures::PackageTableEntry> search_area_package_table() {
  std::vector<zgeo_fixtures::PackageTableEntry> out;
  // The level and shift have to be those the bodies were written with.
  for (uint32_t p : kAreaKindPackages) out.push_back({p, kSearchAreaLevel, kSearchAreaShift, 255});
  return out;
}

// The segments must be in spec.segments already, in the order of the areas given here. Existing
// areas of the spec are discarded.
void fill_area_table(zgeo_fixtures::StreetInfoSpec& spec, const std::vector<ElementAreas>& segments) {
  spec.areas = {};
  bool any = false;
  for (const ElementAreas& s : segments)
    for (const auto& side : s)
      for (const zcore::ElementId& id : side) any = any || !id.is_none();
  // Without a single area the sections and rows stay empty and the segments' row numbers are left
  // as they were.
  if (!any) return;
  const auto before = [](const zcore::ElementId& a, const zcore::ElementId& b) {
    return a.qnr != b.qnr ? a.qnr < b.qnr : a.index_word < b.index_word;
  };
  for (uint32_t k = 0; k < 3; ++k) {
    std::vector<zcore::ElementId>& section = spec.areas.sections[k];
    for (const ElementAreas& s : segments)
      for (const auto& side : s)
        if (!side[k].is_none()) section.push_back(side[k]);
    // Sorting brings equal ids together for unique and is what lower_bound in row_of relies on.
    std::sort(section.begin(), section.end(), before);
    section.erase(std::unique(section.begin(), section.end(),
                              [](const zcore::ElementId& a, const zcore::ElementId& b) {
                                return a.qnr == b.qnr && a.index_word == b.index_word;
                              }),
                  section.end());
  }
  std::map<std::array<uint32_t, 3>, uint32_t> rows;
  const auto row_of = [&](const std::array<zcore::ElementId, 3>& side) {
    std::array<uint32_t, 3> row{};
    for (uint32_t k = 0; k < 3; ++k) {
      const auto& section = spec.areas.sections[k];
      // A missing area is the section's size, one past its last index. With sections of 2, 0 and 1
      // ids, the second city with no district and the first postal code gives the row 1, 0, 0.
      row[k] = side[k].is_none()
                   ? static_cast<uint32_t>(section.size())
                   : static_cast<uint32_t>(std::lower_bound(section.begin(), section.end(), side[k], before) -
                                           section.begin());
    }
    // The number of rows so far is the index a new row will get. A combination seen before is not
    // added and returns its earlier index, so sides with equal areas share a row.
    auto [it, added] = rows.emplace(row, static_cast<uint32_t>(spec.areas.rows.size()));
    if (added) spec.areas.rows.push_back(row);
    return it->second;
  };
  for (size_t j = 0; j < segments.size() && j < spec.segments.size(); ++j) {
    spec.segments[j].left_row = row_of(segments[j][0]);
    spec.segments[j].right_row = row_of(segments[j][1]);
  }
}

void print_search_areas(std::ostream& out, const SearchAreaSummary& s) {
  // Both name lists are indexed by number, so their order must follow the kind and rule constants.
  static const char* const kinds[3] = {"cities (package 13)", "districts (package 29)", "postal codes (package 39)"};
  static const char* const rules[kRuleCount] = {"side addresses", "element addresses", "boundary",
                                                "addresses within 500 m", "place node", "none"};
  for (uint32_t k = 0; k < 3; ++k) {
    out << "  search areas, " << kinds[k] << ": " << s.areas[k] << " areas; sides by rule:";
    for (uint32_t r = 0; r < kRuleCount; ++r) out << (r ? ", " : " ") << rules[r] << " " << s.sides[k][r];
    out << "\n";
  }
}

}  // namespace zgeo_osm
