#pragma once
// The one table from OpenStreetMap tags to the map data's road classes and
// street attributes. docs/formats.md ("OSM mapping") describes it.
#include <cstdint>
#include <optional>
#include <string>
#include <string_view>

namespace zgeo_osm {

// What the tags of one way say about the road.
struct RoadTags {
  uint32_t road_class = 0;       // 0 (most important) to 9 (ferry): package 53 + class
  bool link = false;             // highway=*_link
  bool ferry = false;            // route=ferry
  int oneway = 0;                // 0 both ways, 1 forward only, -1 backward only
  bool roundabout = false;       // junction=roundabout (implies oneway)
  bool tunnel = false;           // tunnel=yes
  bool toll = false;             // toll=yes
  bool motorway = false;         // highway=motorway, motorway_link or motorroad=yes
  bool living_street = false;    // highway=living_street
  bool through_discouraged = false;  // track, service=*, or access for destination, delivery, customers
  bool no_cars = false;          // pedestrian, or the most specific car access is no or private
  uint32_t maxspeed_kmh = 0;     // 0 unknown
  std::string name;              // name
  std::string alt_name;          // alt_name
  std::string official_name;     // official_name
  std::string ref;               // ref (route names), ';' separated as in OSM
  std::string destination;       // destination, ';' separated (signposts of links)
  std::string destination_ref;   // destination:ref, ';' separated
};

// A tag lookup over one way's tags: the value or null.
class TagSource {
 public:
  virtual ~TagSource() = default;
  virtual const char* get(const char* key) const = 0;
};

// The road of a way, or nothing when the way is no road this builder keeps
// (not a highway, or a highway value outside the table: footways, paths,
// cycleways, steps, construction, proposed...). `reason` names why a way
// with a highway tag was left out.
std::optional<RoadTags> map_road_tags(const TagSource& tags, std::string* reason = nullptr);

// Stored attribute flags (13 bits) that the builder writes; docs/formats.md
// ("Attribute flags") lists every bit the readers give a meaning to.
inline constexpr uint16_t kFlagRoundabout = 0x0001;
inline constexpr uint16_t kFlagLink = 0x0002;
inline constexpr uint16_t kFlagToll = 0x0004;
inline constexpr uint16_t kFlagMotorway = 0x0008;
inline constexpr uint16_t kFlagTunnel = 0x0010;
inline constexpr uint16_t kFlagThroughDiscouraged = 0x0020;
inline constexpr uint16_t kFlagLivingStreet = 0x1000;

// The attribute flags of a road.
uint16_t attribute_flags(const RoadTags& road);

// The direction code of a road: 0 when cars may not use it (pedestrians,
// who ignore direction codes, still walk it), 1 one-way forward, 2 one-way
// backward, 3 both ways.
uint8_t direction_code(const RoadTags& road);

// The class default of the average speed in km/h.
uint32_t default_speed_kmh(uint32_t road_class);

// maxspeed values: "50", "50 km/h", "30 mph", "none", "walk", "DE:urban"...
// 0 when not understood.
uint32_t parse_maxspeed_kmh(std::string_view value);

// House numbers from addr:housenumber are 1 to this.
inline constexpr uint32_t kMaxHouseNumber = 1u << 20;

// The number of an addr:housenumber value: its leading decimal digits ("12a"
// 12, "12-14" 12). Nothing for a value without a leading digit, 0, or beyond
// kMaxHouseNumber; `reason` then names why.
std::optional<uint32_t> parse_house_number(std::string_view value, std::string* reason = nullptr);

// The point-of-interest category of a node's tags (ids 0 to 50 of the
// engine's category table), or nothing for a node this builder does not
// keep. The first matching rule of the table wins.
std::optional<uint32_t> map_poi_category(const TagSource& tags);

// A point of interest's second text: its phone tag, else contact:phone;
// empty without either.
std::string poi_phone(const TagSource& tags);

// A printable name of a category for the summary ("restaurant", ...).
const char* poi_category_name(uint32_t category);

// A printable name of a class for the summary ("motorway", ..., "ferry").
const char* road_class_name(uint32_t road_class);

}  // namespace zgeo_osm
