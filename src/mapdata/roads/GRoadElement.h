#pragma once
// The engine's self-contained record of one road element: its id, travel and
// attribute bits, polyline, names, speeds and lanes. Copies share the
// polyline, both names and a 16-bit use count; the last release frees them.
// A record whose count is not 1 is shared: the name setters and loaders do
// not create or drop a name object of a shared record unless forced.
#include <cstdint>

#include "common/text/GString.h"
#include "common/containers/GVector.h"
#include "common/geometry/PackedGeoCoordinate.h"
#include "common/core/Status.h"
#include "mapdata/roads/ElementId.h"

namespace zcore {

class GMapDataManager;
class GStreetInfoCache;

// Bits of the attribute word.
enum : uint32_t {
  kRoadDirectionMask = 0x0000000F,   // bit 0 forward allowed, bit 1 backward allowed
  kRoadNoRouteName = 0x00000080,     // known to have no route name
  kRoadAttributeFlags = 0x00FFFF00,  // the 16 attribute flags << 8
  kRoadKeptBits = 0x00FFFFF0,        // what filling attributes keeps of a word
  kRoadConnector = 0x200,            // attribute flag 0x02 << 8
  kRoadUsaHighway = 0x800,           // attribute flag 0x08 << 8
};

class GRoadElement {
 public:
  // A shared count at this value is full: a copy then gets data of its own.
  static constexpr uint16_t kMaxUseCount = 0xFFFF;
  // An empty record: no id, no points, no names.
  GRoadElement();
  // Takes the points by swapping them out of the caller's vector; the names
  // given are created normalised. When memory runs out the record holds no
  // points (ok() is false).
  GRoadElement(const ElementId& id, GVector<PackedGeoCoordinate>& points, uint32_t attributes,
               const char16_t* road_name, const char16_t* route_name, uint8_t speed_limit, uint8_t average_speed,
               uint8_t lanes);
  GRoadElement(const GRoadElement& other);
  // A copy whose travel direction code (bits 0 and 1) is `direction`.
  GRoadElement(const GRoadElement& other, uint32_t direction);
  GRoadElement& operator=(const GRoadElement& other);
  ~GRoadElement() { release(); }

  // Count - 1; at 0 frees the points, the names and the count.
  void release();

  bool ok() const { return m_count != nullptr; }
  bool is_shared() const { return m_count && *m_count != 1; }
  uint16_t use_count() const { return m_count ? *m_count : 0; }

  // Null drops the name object; a text replaces the text of an existing one
  // (for every sharer) or creates one. Creating or dropping is refused (5)
  // for a shared record unless forced. 0, 5, kOutOfMemory.
  Status set_road_name(const char16_t* text, bool force);
  Status set_route_name(const char16_t* text, bool force);
  bool same_road_name(const GRoadElement& other) const;
  bool same_route_name(const GRoadElement& other) const;
  // Appends route name + " / " + road name (either alone when the other is
  // absent or empty); the number of characters appended.
  uint32_t display_name(GString& out) const;

  // Fill the missing road name (and with load_names the route name, or bit
  // 7 when the street has no route items) from the element's street
  // information. 0 at once when nothing is missing; 5 for a shared record
  // not forced; the look-up's status. The manager forms use a cache of
  // their own for the one call.
  Status load_road_name(GStreetInfoCache& cache, bool force);
  Status load_names(GStreetInfoCache& cache, bool force);
  Status load_road_name(GMapDataManager* manager, bool force);
  Status load_names(GMapDataManager* manager, bool force);
  // The names from a look-up already made: a missing road name from name;
  // with has_route a missing route name from route_name, else bit 7.
  Status fill_names(const GString& name, const GString* route_name, bool force);

  // km/h / 3.6 rounded half up (50 → 14, 30 → 8, 255 → 71).
  void set_speed_limit_kmh(uint32_t kmh) { speed_limit = kmh_to_ms(kmh); }
  void set_average_speed_kmh(uint32_t kmh) { average_speed = kmh_to_ms(kmh); }
  static uint8_t kmh_to_ms(uint32_t kmh);

  // A highway: attribute 0x200 (connector) clear and either a class-0
  // package or attribute 0x800 with the first point in the contiguous-USA
  // box.
  bool is_base_road_class() const;
  // 0 for a highway, else the road class of the package.
  uint32_t get_road_class() const;

  const GVector<PackedGeoCoordinate>* points() const { return m_points; }
  uint32_t point_count() const { return m_points ? m_points->size() : 0; }
  const GString* road_name() const { return m_road_name; }
  const GString* route_name() const { return m_route_name; }
  bool has_road_name() const { return m_road_name != nullptr; }
  bool has_route_name() const { return m_route_name != nullptr; }

  // Orders by qnr, then index word.
  static int compare(const GRoadElement& a, const GRoadElement& b);

  ElementId id;
  uint32_t attributes = 3;

 private:
  void share(const GRoadElement& other);
  // Gives this record data of its own (a deep copy of other's).
  void clone(const GRoadElement& other);
  Status set_name(GString*& slot, const char16_t* text, bool force, bool route);

  GVector<PackedGeoCoordinate>* m_points = nullptr;
  GString* m_road_name = nullptr;
  GString* m_route_name = nullptr;
  uint16_t* m_count = nullptr;

 public:
  uint8_t speed_limit = 0;    // m/s, 0 unknown
  uint8_t average_speed = 0;  // m/s, 0 unknown
  uint8_t lanes = 0;
  uint8_t lane_pairs[8] = {};
  uint8_t lane_flags[4] = {};
};

// Sorts records by id (qnr, then index word).
void sort_road_elements(GVector<GRoadElement>& elements);
// The index of the record with that id in a sorted vector, or -1.
int32_t find_road_element(const GVector<GRoadElement>& sorted, const ElementId& id);

}  // namespace zcore
