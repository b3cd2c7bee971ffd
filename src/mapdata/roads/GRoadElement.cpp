/*
 * Keeps road records whose copies are cheap: the polyline, both names and a use count sit on the
 * heap and are shared through pointers, while id, attribute word, speeds and lanes are held per
 * record. Copying and assigning go through share(), which falls back to clone() when the count is
 * full, and release() gives a record's part back. Names pass through set_name(), which normalises
 * the text and guards records that share their data. The free functions sort a vector of records
 * by id and then search it, so a vector has to be sorted before it is searched.
 */
#include "mapdata/roads/GRoadElement.h"

#include <algorithm>
#include <new>

#include "mapdata/roads/RoadClass.h"

namespace zcore {

namespace {

constexpr Status kSharedRecord = 5;

// The contiguous-USA box of the highway rule (packed map coordinates).
constexpr uint32_t kUsaMinX = 659712942u;
constexpr uint32_t kUsaEndX = 1350049000u;
// The box is half open: a point on a minimum is inside, a point on an end value is outside.
constexpr uint32_t kUsaMinY = 1366288750u;
constexpr uint32_t kUsaEndY = 1662912314u;

void normalise(GString& s, bool route) {
  if (route)
    tabs_to_commas(s);
  else
    blank_to_empty(s);
}

// Two absent names are equal, but an absent name differs from one that exists and is empty.
bool same_text(const GString* a, const GString* b) {
  if (!a || !b) return a == b;
  if (a->length() != b->length()) return false;
  return std::char_traits<char16_t>::compare(a->data(), b->data(), a->length()) == 0;
}

}  // namespace

GRoadElement::GRoadElement() : m_count(new (std::nothrow) uint16_t(1)) {}

GRoadElement::GRoadElement(const ElementId& element_id, GVector<PackedGeoCoordinate>& points, uint32_t attrs,
                           const char16_t* road, const char16_t* route, uint8_t limit, uint8_t average,
                           uint8_t lane_count)
    : id(element_id), attributes(attrs), speed_limit(limit), average_speed(average), lanes(lane_count) {
  m_count = new (std::nothrow) uint16_t(1);
  m_points = new (std::nothrow) GVector<PackedGeoCoordinate>;
  // The points are swapped only after both allocations succeeded, so on failure the caller's
  // vector keeps its contents.
  if (!m_count || !m_points) {
    release();
    return;
  }
  m_points->swap(points);
  if (road) set_road_name(road, false);
  if (route) set_route_name(route, false);
}

GRoadElement::GRoadElement(const GRoadElement& other) { share(other); }

// The attribute word belongs to each record, so the new direction does not show in the record
// copied from, although the points and names are shared.
GRoadElement::GRoadElement(const GRoadElement& other, uint32_t direction) {
  share(other);
  attributes = (attributes & ~3u) | (direction & 3u);
}

GRoadElement& GRoadElement::operator=(const GRoadElement& other) {
  // Without this test a sole owner assigned to itself would free its data in release() and then
  // read it in share().
  if (this == &other) return *this;
  release();
  share(other);
  return *this;
}

// Overwrites the pointers without freeing anything, so the record must hold no data yet: it is
// either under construction or just released.
void GRoadElement::share(const GRoadElement& other) {
  id = other.id;
  attributes = other.attributes;
  speed_limit = other.speed_limit;
  average_speed = other.average_speed;
  lanes = other.lanes;
  std::copy(std::begin(other.lane_pairs), std::end(other.lane_pairs), lane_pairs);
  std::copy(std::begin(other.lane_flags), std::end(other.lane_flags), lane_flags);
  if (other.m_count && *other.m_count == kMaxUseCount) {
    // The count cannot go higher without wrapping: this copy owns its data.
    clone(other);
    return;
  }
  m_points = other.m_points;
  m_road_name = other.m_road_name;
  m_route_name = other.m_route_name;
  m_count = other.m_count;
  if (m_count) ++*m_count;
}

// Without memory for the count the record stays empty and ok() is false. If only the points or a
// name cannot be allocated, that part is null and the rest is kept.
void GRoadElement::clone(const GRoadElement& other) {
  m_count = new (std::nothrow) uint16_t(1);
  if (!m_count) return;
  if (other.m_points) {
    m_points = new (std::nothrow) GVector<PackedGeoCoordinate>;
    if (m_points && m_points->insert(0, other.m_points->size(), other.m_points->data()) != 0) {
      delete m_points;
      m_points = nullptr;
    }
  }
  if (other.m_road_name) m_road_name = new (std::nothrow) GString(*other.m_road_name);
  if (other.m_route_name) m_route_name = new (std::nothrow) GString(*other.m_route_name);
}

void GRoadElement::release() {
  if (m_count && --*m_count == 0) {
    delete m_points;
    delete m_road_name;
    delete m_route_name;
    delete m_count;
  }
  m_points = nullptr;
  m_road_name = nullptr;
  m_route_name = nullptr;
  m_count = nullptr;
}

// Creating or dropping a name changes only this record's pointer while the other sharers keep
// theirs, hence the refusal with 5. Replacing the text of an existing object needs no force,
// because all sharers point to that same object.
Status GRoadElement::set_name(GString*& slot, const char16_t* text, bool force, bool route) {
  if (!text) {
    if (!slot) return kOk;
    if (is_shared() && !force) return kSharedRecord;
    delete slot;
    slot = nullptr;
    return kOk;
  }
  if (!slot) {
    if (is_shared() && !force) return kSharedRecord;
    slot = new (std::nothrow) GString;
    if (!slot) return kOutOfMemory;
  }
  *slot = text;
  normalise(*slot, route);
  return kOk;
}

Status GRoadElement::set_road_name(const char16_t* text, bool force) {
  return set_name(m_road_name, text, force, false);
}

Status GRoadElement::set_route_name(const char16_t* text, bool force) {
  return set_name(m_route_name, text, force, true);
}

bool GRoadElement::same_road_name(const GRoadElement& other) const { return same_text(m_road_name, other.m_road_name); }

bool GRoadElement::same_route_name(const GRoadElement& other) const {
  return same_text(m_route_name, other.m_route_name);
}

// For example, route "A 8" and road "Main Street" append "A 8 / Main Street" and return 17. Text
// already in out stays and is not counted.
uint32_t GRoadElement::display_name(GString& out) const {
  const uint32_t before = out.length();
  const bool route = m_route_name && m_route_name->length() > 0;
  const bool road = m_road_name && m_road_name->length() > 0;
  if (route) out.append(*m_route_name);
  if (route && road) out.append(u" / ");
  if (road) out.append(*m_road_name);
  return out.length() - before;
}

// Names already present are kept. A failure on the road name returns before the route name or bit
// 7 is touched; a failure on the route name leaves the new road name in place.
Status GRoadElement::fill_names(const GString& name, const GString* route_name, bool force) {
  if (!m_road_name) {
    const Status s = set_road_name(name.c_str(), force);
    if (s != kOk) return s;
  }
  if (!m_route_name) {
    if (route_name) {
      const Status s = set_route_name(route_name->c_str(), force);
      if (s != kOk) return s;
    } else {
      attributes |= kRoadNoRouteName;
    }
  }
  return kOk;
}

uint8_t GRoadElement::kmh_to_ms(uint32_t kmh) {
  // v is twice the speed in m/s; an odd v rounds the half up.
  const uint32_t v = static_cast<uint32_t>(static_cast<double>(kmh) * 1000.0 / 1800.0);
  // For 50 km/h v is 27, giving 13 + 1 = 14; for 30 km/h v is 16, giving 8. From 920 km/h on,
  // where v is 511 and ms 256, the result is held at 255.
  const uint32_t ms = v / 2 + (v & 1);
  return static_cast<uint8_t>(std::min<uint32_t>(ms, 255));
}

// The connector bit is tested first, so a connector is no highway even in a class-0 package. For
// the USA rule the first point alone decides, wherever the rest of the polyline runs.
bool GRoadElement::is_base_road_class() const {
  if (attributes & kRoadConnector) return false;
  if (road_class_from_type(id.package()) == 0) return true;
  if (!(attributes & kRoadUsaHighway) || point_count() == 0) return false;
  const PackedGeoCoordinate& p = (*m_points)[0];
  return p.x >= kUsaMinX && p.x < kUsaEndX && p.y >= kUsaMinY && p.y < kUsaEndY;
}

uint32_t GRoadElement::get_road_class() const { return is_base_road_class() ? 0 : road_class_from_type(id.package()); }

// Compares the whole index word, so direction and graph level bits count as part of the order.
int GRoadElement::compare(const GRoadElement& a, const GRoadElement& b) {
  if (a.id.qnr != b.id.qnr) return a.id.qnr < b.id.qnr ? -1 : 1;
  if (a.id.index_word != b.id.index_word) return a.id.index_word < b.id.index_word ? -1 : 1;
  return 0;
}

void sort_road_elements(GVector<GRoadElement>& elements) {
  std::sort(elements.begin(), elements.end(),
            [](const GRoadElement& a, const GRoadElement& b) { return GRoadElement::compare(a, b) < 0; });
}

// Binary search in the order of compare(). The bounds are signed so that an empty vector starts
// with hi at -1 and skips the loop. The id must match in full: one with direction or level bits
// set does not find a record stored without them. Among duplicates the index found need not be the
// first.
int32_t find_road_element(const GVector<GRoadElement>& sorted, const ElementId& id) {
  int32_t lo = 0;
  int32_t hi = static_cast<int32_t>(sorted.size()) - 1;
  while (lo <= hi) {
    const int32_t mid = lo + (hi - lo) / 2;
    const ElementId& m = sorted[mid].id;
    if (m == id) return mid;
    if (m.qnr < id.qnr || (m.qnr == id.qnr && m.index_word < id.index_word))
      lo = mid + 1;
    else
      hi = mid - 1;
  }
  return -1;
}

}  // namespace zcore
