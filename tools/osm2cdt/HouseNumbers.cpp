#include "osm2cdt/HouseNumbers.h"

#include <algorithm>
#include <cmath>
#include <unordered_map>

namespace zgeo_osm {
namespace {

using zcore::PackedGeoCoordinate;

// Metres per map unit along a meridian (2^32 units to the full turn).
constexpr double kMetresPerUnit = 2 * M_PI * 6371000.0 / 4294967296.0;

// Grid cells of 2^14 map units: about 150 m north to south.
constexpr uint32_t kCellShift = 14;
constexpr uint32_t kCellMask = (1u << (32 - kCellShift)) - 1;

uint64_t cell_key(uint32_t cx, uint32_t cy) { return (uint64_t{cy & kCellMask} << 32) | (cx & kCellMask); }

struct SegmentRef {
  uint32_t element;
  uint32_t point;  // the segment from this point to the next
};

// The segments of the elements by grid cell. A segment is entered in the
// cells of points sampled along it at most one cell apart on either axis,
// so every point of it lies in or next to a cell it is entered in.
class SegmentGrid {
 public:
  void add(uint32_t element, const std::vector<PackedGeoCoordinate>& points) {
    for (uint32_t i = 0; i + 1 < points.size(); ++i) {
      const PackedGeoCoordinate a = points[i];
      const int64_t dx = zcore::coordinate_delta(points[i + 1].x, a.x);
      const int64_t dy = zcore::coordinate_delta(points[i + 1].y, a.y);
      const int64_t steps = (std::max(std::llabs(dx), std::llabs(dy)) >> kCellShift) + 1;
      uint64_t last = ~uint64_t{0};
      for (int64_t k = 0; k <= steps; ++k) {
        const uint32_t x = a.x + static_cast<uint32_t>(dx * k / steps);
        const uint32_t y = a.y + static_cast<uint32_t>(dy * k / steps);
        const uint64_t key = cell_key(x >> kCellShift, y >> kCellShift);
        if (key != last) m_cells.push_back({key, {element, i}});
        last = key;
      }
    }
  }

  void finish() {
    auto order = [](const Entry& a, const Entry& b) {
      return a.key != b.key ? a.key < b.key
                            : a.ref.element != b.ref.element ? a.ref.element < b.ref.element
                                                             : a.ref.point < b.ref.point;
    };
    std::sort(m_cells.begin(), m_cells.end(), order);
    m_cells.erase(std::unique(m_cells.begin(), m_cells.end(),
                              [](const Entry& a, const Entry& b) {
                                return a.key == b.key && a.ref.element == b.ref.element && a.ref.point == b.ref.point;
                              }),
                  m_cells.end());
  }

  // Calls f for the segments of every cell that a point within (rx, ry)
  // map units of p may lie in, plus the cells next to those.
  template <class F>
  void visit(PackedGeoCoordinate p, uint32_t rx, uint32_t ry, F&& f) const {
    const uint32_t x0 = ((p.x - rx) >> kCellShift) - 1, y0 = ((p.y - ry) >> kCellShift) - 1;
    const uint32_t nx = std::min<uint32_t>((((p.x + rx) >> kCellShift) - (x0 + 1)) & kCellMask, kCellMask - 2) + 3;
    const uint32_t ny = std::min<uint32_t>((((p.y + ry) >> kCellShift) - (y0 + 1)) & kCellMask, kCellMask - 2) + 3;
    for (uint32_t j = 0; j < ny; ++j) {
      for (uint32_t i = 0; i < nx; ++i) {
        const uint64_t key = cell_key(x0 + i, y0 + j);
        auto it = std::lower_bound(m_cells.begin(), m_cells.end(), key,
                                   [](const Entry& e, uint64_t k) { return e.key < k; });
        for (; it != m_cells.end() && it->key == key; ++it) f(it->ref);
      }
    }
  }

 private:
  struct Entry {
    uint64_t key;
    SegmentRef ref;
  };
  std::vector<Entry> m_cells;
};

// A point in metres east and north of an origin, on the plane tangent there.
struct Local {
  double x, y;
};

struct Nearest {
  double metres = 0;
  double t = 0;       // along the segment, 0 to 1
  double cross = 0;   // of the segment's direction and the point
};

// The point's nearest approach to segment a-b, all relative to the point.
Nearest nearest_on_segment(Local a, Local b) {
  const double dx = b.x - a.x, dy = b.y - a.y;
  const double len2 = dx * dx + dy * dy;
  double t = len2 > 0 ? -(a.x * dx + a.y * dy) / len2 : 0;
  t = std::clamp(t, 0.0, 1.0);
  const double qx = a.x + t * dx, qy = a.y + t * dy;
  // The point is at the origin: cross((b - a), (0 - a)).
  return {std::sqrt(qx * qx + qy * qy), t, dx * -a.y - dy * -a.x};
}

// One attached address, with whether its side's range still holds it.
struct Attached {
  uint32_t address;
  uint32_t element;
  uint32_t side;
  double fraction;
  uint32_t number;
  bool in_range = true;
};

// The (fraction, number) points of an element's addresses in its ranges,
// without those on side `skip_side` numbered `skip_number`.
SideNumbers points_of(const std::vector<Attached*>& own, uint32_t skip_side = 2, uint32_t skip_number = 0) {
  SideNumbers out;
  for (const Attached* a : own)
    if (a->in_range && !(a->side == skip_side && a->number == skip_number))
      out[a->side].push_back({a->fraction, a->number});
  return out;
}

// Whether the search places number n exactly on an element of these ranges.
bool admits(const zgeo_fixtures::HouseNumberSpec& spec, uint32_t n) {
  return zcore::place_house_number(search_ranges(spec), static_cast<int32_t>(n)).kind ==
         zcore::PlacementKind::kExact;
}

// Trims the ends of the ranges of one street's elements (see the header).
// Per element, while leaving out all addresses of one end number of a side
// makes the element admit more numbers of the street's other elements than
// it leaves out, the best such end goes. Only a side with two distinct
// numbers or more loses an end, so no side empties.
void trim_street(const std::vector<Attached*>& street) {
  std::map<uint32_t, std::vector<Attached*>> by_element;
  for (Attached* a : street) by_element[a->element].push_back(a);
  if (by_element.size() < 2) return;
  for (auto& [element, own] : by_element) {
    auto foreign = [&, e = element](const SideNumbers& points) {
      const zgeo_fixtures::HouseNumberSpec spec = side_ranges(points);
      uint32_t n = 0;
      for (const Attached* a : street) n += a->element != e && admits(spec, a->number);
      return n;
    };
    for (;;) {
      const SideNumbers kept = points_of(own);
      const int64_t before = foreign(kept);
      int64_t best_gain = 0;
      uint32_t best_side = 0, best_number = 0;
      for (uint32_t s = 0; s < 2 && before > 0; ++s) {
        if (kept[s].empty()) continue;
        const auto [lo, hi] = std::minmax_element(kept[s].begin(), kept[s].end(),
                                                  [](const auto& a, const auto& b) { return a.second < b.second; });
        if (lo->second == hi->second) continue;
        for (const uint32_t end : {lo->second, hi->second}) {
          const int64_t left_out =
              std::count_if(kept[s].begin(), kept[s].end(), [&](const auto& p) { return p.second == end; });
          const int64_t gain = before - foreign(points_of(own, s, end)) - left_out;
          if (gain > best_gain) best_gain = gain, best_side = s, best_number = end;
        }
      }
      if (best_gain <= 0) break;
      for (Attached* a : own)
        if (a->side == best_side && a->number == best_number) a->in_range = false;
    }
  }
}

}  // namespace

zcore::HouseNumberRanges search_ranges(const zgeo_fixtures::HouseNumberSpec& spec) {
  zcore::HouseNumberRanges r;
  r.scheme = spec.scheme;
  for (uint32_t s = 0; s < 2; ++s) {
    r.first[s] = spec.first[s];
    r.extent[s] = spec.second[s];
  }
  r.scheme = zcore::effective_scheme(r);
  return r;
}

zgeo_fixtures::HouseNumberSpec side_ranges(const SideNumbers& sides) {
  zgeo_fixtures::HouseNumberSpec out;
  bool one_parity = true, any = false;
  for (uint32_t s = 0; s < 2; ++s) {
    const auto& points = sides[s];
    if (points.empty()) continue;
    any = true;
    uint32_t lo = points[0].second, hi = lo;
    double mean_f = 0, mean_n = 0;
    for (const auto& [f, n] : points) {
      lo = std::min(lo, n);
      hi = std::max(hi, n);
      one_parity = one_parity && (n & 1) == (points[0].second & 1);
      mean_f += f;
      mean_n += n;
    }
    mean_f /= static_cast<double>(points.size());
    mean_n /= static_cast<double>(points.size());
    double covariance = 0;
    for (const auto& [f, n] : points) covariance += (f - mean_f) * (n - mean_n);
    const bool ascending = covariance >= 0;
    out.first[s] = static_cast<int32_t>(ascending ? lo : hi);
    out.second[s] = ascending ? static_cast<int32_t>(hi - lo) : -static_cast<int32_t>(hi - lo);
  }
  out.scheme = !any ? 0 : one_parity ? 1 : 2;
  return out;
}

HouseNumberRanges build_house_numbers(const RoadNetwork& net, const TiledRoads& roads, const OsmExtract& extract,
                                      const std::optional<GeoBox>& box) {
  HouseNumberRanges out;
  out.numbers.resize(net.elements.size());
  out.placements.resize(extract.addresses.size());

  // Street names that addresses use, and the written elements of those names.
  std::unordered_map<std::string, uint32_t> names;
  for (const OsmAddress& a : extract.addresses) names.emplace(a.street, static_cast<uint32_t>(names.size()));
  std::vector<uint32_t> element_name(net.elements.size(), kNoElement);
  std::vector<bool> name_has_road(names.size(), false);
  SegmentGrid grid;
  for (uint32_t e = 0; e < net.elements.size(); ++e) {
    if (roads.ids[e].is_none()) continue;
    auto it = names.find(extract.ways[net.elements[e].way_index].road.name);
    if (it == names.end()) continue;
    element_name[e] = it->second;
    name_has_road[it->second] = true;
    grid.add(e, net.elements[e].points);
  }
  grid.finish();

  const std::string limit_text = std::to_string(static_cast<uint32_t>(kAddressStreetMetres)) + " m";
  std::vector<Attached> attached;
  for (uint32_t i = 0; i < extract.addresses.size(); ++i) {
    const OsmAddress& address = extract.addresses[i];
    if (box && !box->contains(address.location.lon * 1e-7, address.location.lat * 1e-7)) {
      ++out.dropped["address: outside the box"];
      continue;
    }
    const uint32_t name = names.at(address.street);
    if (!name_has_road[name]) {
      ++out.dropped["address: no road of its street name"];
      continue;
    }
    const PackedGeoCoordinate p = map_point(address.location, 0);
    const double cos_lat = std::max(std::cos(address.location.lat * 1e-7 * M_PI / 180.0), 0.01);
    const double kx = kMetresPerUnit * cos_lat, ky = kMetresPerUnit;
    auto local = [&](PackedGeoCoordinate q) {
      return Local{zcore::coordinate_delta(q.x, p.x) * kx, zcore::coordinate_delta(q.y, p.y) * ky};
    };
    AddressPlacement best;
    SegmentRef best_ref{kNoElement, 0};
    Nearest best_near;
    grid.visit(p, static_cast<uint32_t>(std::ceil(kAddressStreetMetres / kx)),
               static_cast<uint32_t>(std::ceil(kAddressStreetMetres / ky)), [&](SegmentRef ref) {
                 if (element_name[ref.element] != name) return;
                 const std::vector<PackedGeoCoordinate>& points = net.elements[ref.element].points;
                 const Nearest n = nearest_on_segment(local(points[ref.point]), local(points[ref.point + 1]));
                 if (n.metres > kAddressStreetMetres) return;
                 // The nearest element, ties to the earlier element and segment.
                 const bool better = best_ref.element == kNoElement || n.metres < best_near.metres ||
                                     (n.metres == best_near.metres &&
                                      (ref.element < best_ref.element ||
                                       (ref.element == best_ref.element && ref.point < best_ref.point)));
                 if (better) best_ref = ref, best_near = n;
               });
    if (best_ref.element == kNoElement) {
      ++out.dropped["address: no street of its name within " + limit_text];
      continue;
    }
    // Its position along the element.
    const std::vector<PackedGeoCoordinate>& points = net.elements[best_ref.element].points;
    double before = 0, total = 0;
    for (uint32_t k = 0; k + 1 < points.size(); ++k) {
      const Local a = local(points[k]), b = local(points[k + 1]);
      const double len = std::hypot(b.x - a.x, b.y - a.y);
      if (k < best_ref.point) before += len;
      if (k == best_ref.point) before += best_near.t * len;
      total += len;
    }
    best.element = best_ref.element;
    best.side = best_near.cross < 0 ? 1 : 0;  // a point on the line counts as left
    best.fraction = total > 0 ? before / total : 0;
    best.metres = best_near.metres;
    out.placements[i] = best;
    ++out.attached;
    attached.push_back({i, best.element, best.side, best.fraction, address.number});
  }
  // Streets: the addresses of one street name and city.
  std::map<std::pair<std::string, std::string>, std::vector<Attached*>> streets;
  for (Attached& a : attached)
    streets[{extract.addresses[a.address].street, extract.addresses[a.address].city}].push_back(&a);
  for (const auto& entry : streets) trim_street(entry.second);
  std::map<uint32_t, std::vector<Attached*>> by_element;
  for (Attached& a : attached) {
    by_element[a.element].push_back(&a);
    if (!a.in_range) {
      out.placements[a.address].in_range = false;
      ++out.outside_ranges;
    }
  }
  for (const auto& [e, own] : by_element) out.numbers[e] = side_ranges(points_of(own));
  out.elements_with_numbers = static_cast<uint32_t>(by_element.size());
  return out;
}

}  // namespace zgeo_osm
