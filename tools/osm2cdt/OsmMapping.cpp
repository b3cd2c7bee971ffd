/*
 * Turns the tags of one OpenStreetMap object into the builder's own terms: a road with class,
 * direction and speed, a house number, or a point-of-interest category. Constant tables drive the
 * choice of class and category. map_road_tags fills a RoadTags, calling parse_maxspeed_kmh on the
 * way; attribute_flags and direction_code then condense that struct into stored codes. Tags come
 * in through TagSource, so nothing here depends on the library that reads the file. No state is
 * kept between calls.
 */
#include "osm2cdt/OsmMapping.h"

#include <cstring>
#include <initializer_list>

namespace zgeo_osm {
namespace {

struct HighwayClass {
  const char* value;
  uint32_t road_class;
  bool link;
};

// highway=* to road class. Classes 0 to 8 are the road network, 9 ferries.
constexpr HighwayClass kHighways[] = {
    {"motorway", 0, false},       {"motorway_link", 0, true},
    {"trunk", 1, false},          {"trunk_link", 1, true},
    {"primary", 2, false},        {"primary_link", 2, true},
    {"secondary", 3, false},      {"secondary_link", 3, true},
    {"tertiary", 4, false},       {"tertiary_link", 4, true},
    {"unclassified", 5, false},   {"road", 5, false},
    {"residential", 6, false},    {"living_street", 6, false},
    {"service", 7, false},        {"track", 8, false},
    {"pedestrian", 8, false},
};

// Also the last index of the two tables below, which hold ten entries each; a further class means
// extending both tables and the bounds checks on 10.
constexpr uint32_t kFerryClass = 9;

// Average speed by class in km/h when the way has no maxspeed.
constexpr uint32_t kDefaultSpeeds[10] = {110, 90, 70, 60, 50, 40, 30, 20, 10, 20};

// Indexed by class, so highway values that share a class share a name: unclassified and road print
// as "minor", pedestrian as "track".
constexpr const char* kClassNames[10] = {"motorway", "trunk",       "primary", "secondary", "tertiary",
                                         "minor",    "residential", "service", "track",     "ferry"};

bool is_yes(const char* v) {
  return v && (std::strcmp(v, "yes") == 0 || std::strcmp(v, "true") == 0 || std::strcmp(v, "1") == 0);
}

// A lookup gives null for a missing key, and a std::string may not be built from null, so absence
// becomes the empty string here.
std::string text_of(const char* v) { return v ? std::string(v) : std::string(); }

bool is_one_of(const char* v, std::initializer_list<const char*> values) {
  if (!v) return false;
  for (const char* value : values) {
    if (std::strcmp(v, value) == 0) return true;
  }
  return false;
}

// The access value that applies to cars: the most specific of the keys
// present, or null.
const char* car_access(const TagSource& tags) {
  // From the narrowest key to the widest; the first one present decides alone. motorcar=yes with
  // access=private gives "yes", so the road stays open to cars.
  for (const char* key : {"motorcar", "motor_vehicle", "vehicle", "access"}) {
    if (const char* v = tags.get(key)) return v;
  }
  return nullptr;
}

}  // namespace

uint16_t attribute_flags(const RoadTags& road) {
  return (road.roundabout ? kFlagRoundabout : 0) | (road.link ? kFlagLink : 0) | (road.toll ? kFlagToll : 0) |
         (road.motorway ? kFlagMotorway : 0) | (road.tunnel ? kFlagTunnel : 0) |
         (road.through_discouraged ? kFlagThroughDiscouraged : 0) | (road.living_street ? kFlagLivingStreet : 0);
}

uint8_t direction_code(const RoadTags& road) {
  // Closed to cars wins over oneway: a pedestrian street with oneway=yes gives 0, not 1.
  if (road.no_cars) return 0;
  return road.oneway > 0 ? 1 : road.oneway < 0 ? 2 : 3;
}

uint32_t default_speed_kmh(uint32_t road_class) { return road_class < 10 ? kDefaultSpeeds[road_class] : 0; }

const char* road_class_name(uint32_t road_class) { return road_class < 10 ? kClassNames[road_class] : "?"; }

uint32_t parse_maxspeed_kmh(std::string_view value) {
  if (value == "walk") return 5;
  if (value == "none" || value == "signals" || value == "variable") return 0;
  // Zone names such as "DE:urban" and "DE:rural".
  if (value.size() > 3 && value[2] == ':') {
    // The letters before the colon are not looked at, so a zone has the same speed for every
    // country prefix.
    std::string_view zone = value.substr(3);
    if (zone == "urban") return 50;
    if (zone == "rural") return 100;
    if (zone == "motorway") return 130;
    if (zone == "living_street") return 7;
    return 0;
  }
  uint32_t n = 0;
  size_t i = 0;
  while (i < value.size() && value[i] >= '0' && value[i] <= '9' && n < 1000) n = n * 10 + (value[i++] - '0');
  // The loop stops once n reaches 1000, so a long run of digits cannot overflow; such a value
  // counts as not understood, like one without a leading digit.
  if (i == 0 || n >= 1000) return 0;
  std::string_view rest = value.substr(i);
  while (!rest.empty() && rest.front() == ' ') rest.remove_prefix(1);
  // Rounded to the nearest km/h: 30 mph gives (48270 + 500) / 1000 = 48.
  if (rest == "mph") n = (n * 1609 + 500) / 1000;
  else if (!rest.empty() && rest != "km/h" && rest != "kmh") return 0;
  // Capped, not refused: 200 mph comes to 322 and returns 255.
  return n > 255 ? 255 : n;
}

std::optional<uint32_t> parse_house_number(std::string_view value, std::string* reason) {
  auto fail = [&](const char* why) -> std::optional<uint32_t> {
    if (reason) *reason = why;
    return std::nullopt;
  };
  uint32_t n = 0;
  size_t i = 0;
  for (; i < value.size() && value[i] >= '0' && value[i] <= '9'; ++i) {
    n = n * 10 + static_cast<uint32_t>(value[i] - '0');
    // Tested after each digit, so n is at most 2^20 before it is multiplied by ten and cannot
    // overflow. 1048576 still passes, 1048577 fails.
    if (n > kMaxHouseNumber) return fail("address: house number beyond 2^20");
  }
  if (i == 0) return fail("address: house number without leading digits");
  if (n == 0) return fail("address: house number 0");
  return n;
}

// Settles the class first, then reads the attributes, for ferries as well as roads. When nothing
// is returned and `reason` is untouched, the way has neither a highway tag nor route=ferry; that
// is how a caller tells a way that is no road from a road left out.
std::optional<RoadTags> map_road_tags(const TagSource& tags, std::string* reason) {
  RoadTags road;
  const char* highway = tags.get("highway");
  const char* route = tags.get("route");
  // Tested before highway, so a way with both tags gets class 9 and its highway value is not
  // looked up in the table. That value still counts in the attribute tests further down.
  if (route && std::strcmp(route, "ferry") == 0) {
    road.road_class = kFerryClass;
    road.ferry = true;
  } else if (highway) {
    const HighwayClass* found = nullptr;
    // Needs no early exit: each value stands in the table once, so at most one entry matches.
    for (const HighwayClass& h : kHighways) {
      if (std::strcmp(h.value, highway) == 0) found = &h;
    }
    if (!found) {
      if (reason) *reason = std::string("highway=") + highway;
      return std::nullopt;
    }
    road.road_class = found->road_class;
    road.link = found->link;
  } else {
    return std::nullopt;
  }

  if (const char* area = tags.get("area"); is_yes(area)) {
    if (reason) *reason = "area=yes";
    return std::nullopt;
  }

  const char* junction = tags.get("junction");
  road.roundabout = junction && std::strcmp(junction, "roundabout") == 0;
  // An explicit value goes before an implied one: oneway=no keeps even a roundabout two-way. A
  // missing or unknown value falls through to the last test, which makes roundabouts and
  // highway=motorway one-way forward. A motorway_link is not covered there and needs its own
  // oneway tag.
  const char* oneway = tags.get("oneway");
  if (oneway && std::strcmp(oneway, "-1") == 0) road.oneway = -1;
  else if (is_yes(oneway)) road.oneway = 1;
  else if (oneway && std::strcmp(oneway, "no") == 0) road.oneway = 0;
  else if (road.roundabout || (highway && std::strcmp(highway, "motorway") == 0)) road.oneway = 1;

  // Only real tunnels: building passages, culverts and avalanche
  // protectors are no tunnel a route should avoid. Bridges are not kept:
  // no reader gives them a meaning.
  road.tunnel = is_yes(tags.get("tunnel"));
  road.toll = is_yes(tags.get("toll"));
  road.motorway = is_one_of(highway, {"motorway", "motorway_link"}) || is_yes(tags.get("motorroad"));
  road.living_street = is_one_of(highway, {"living_street"});
  const char* access = car_access(tags);
  // The highway value is enough by itself, so motorcar=yes does not open a pedestrian street.
  road.no_cars = is_one_of(highway, {"pedestrian"}) || is_one_of(access, {"no", "private"});
  const char* service = tags.get("service");
  // Which service value it is does not matter, only that it is not empty: highway=service with
  // service=driveway sets the flag, highway=service alone does not.
  road.through_discouraged = is_one_of(highway, {"track"}) ||
                             (is_one_of(highway, {"service"}) && service && *service) ||
                             is_one_of(access, {"destination", "delivery", "customers"});
  if (const char* maxspeed = tags.get("maxspeed")) road.maxspeed_kmh = parse_maxspeed_kmh(maxspeed);
  road.name = text_of(tags.get("name"));
  road.alt_name = text_of(tags.get("alt_name"));
  road.official_name = text_of(tags.get("official_name"));
  road.ref = text_of(tags.get("ref"));
  road.destination = text_of(tags.get("destination"));
  road.destination_ref = text_of(tags.get("destination:ref"));
  return road;
}

namespace {

// One rule: key=value (any value when value is null) gives the category.
struct PoiRule {
  const char* key;
  const char* value;
  uint32_t category;
  const char* name;
};

// In matching order: the specific values before the catch-all ones.
constexpr PoiRule kPoiRules[] = {
    {"aeroway", "aerodrome", 43, "airport"},
    {"amenity", "ferry_terminal", 35, "ferry terminal"},
    {"railway", "station", 41, "railway station"},
    {"railway", "subway_entrance", 42, "underground station"},
    {"amenity", "hospital", 37, "hospital"},
    {"amenity", "police", 40, "police"},
    {"amenity", "fuel", 17, "petrol station"},
    {"amenity", "post_office", 19, "post office"},
    {"amenity", "car_rental", 20, "rent-a-car facility"},
    {"amenity", "restaurant", 22, "restaurant"},
    {"amenity", "fast_food", 22, "restaurant"},
    {"amenity", "bar", 33, "bar/disco"},
    {"amenity", "pub", 33, "bar/disco"},
    {"amenity", "nightclub", 33, "bar/disco"},
    {"amenity", "casino", 3, "casino"},
    {"amenity", "cinema", 4, "cinema"},
    {"amenity", "courthouse", 8, "courthouse"},
    {"amenity", "arts_centre", 9, "cultural centre"},
    {"amenity", "townhall", 12, "government office"},
    {"amenity", "place_of_worship", 18, "place of worship"},
    {"amenity", "theatre", 26, "theatre"},
    {"amenity", "university", 29, "university"},
    {"amenity", "library", 31, "library"},
    {"amenity", "embassy", 34, "embassy"},
    {"office", "diplomatic", 34, "embassy"},
    {"amenity", "parking", 39, "parking area"},
    {"highway", "rest_area", 21, "rest area"},
    {"tourism", "museum", 14, "museum"},
    {"tourism", "theme_park", 1, "amusement park"},
    {"tourism", "attraction", 27, "tourist attraction"},
    {"tourism", "information", 28, "tourist information"},
    {"tourism", "zoo", 30, "zoo"},
    {"tourism", "camp_site", 32, "camping"},
    {"tourism", "hotel", 38, "hotel"},
    {"tourism", "motel", 38, "hotel"},
    {"tourism", "hostel", 38, "hotel"},
    {"tourism", "guest_house", 38, "hotel"},
    {"leisure", "golf_course", 11, "golf course"},
    {"leisure", "stadium", 25, "stadium"},
    {"shop", "car", 2, "car dealer"},
    {"shop", "mall", 24, "shopping centre"},
    {"shop", nullptr, 23, "shop"},
};

}  // namespace

std::string poi_phone(const TagSource& tags) {
  const char* phone = tags.get("phone");
  // An empty phone tag counts as absent, so contact:phone still gets its turn.
  if (!phone || !*phone) phone = tags.get("contact:phone");
  return text_of(phone);
}

// Walks the rules, not the tags, so table order decides for an object that matches several:
// amenity=fuel with shop=convenience gives 17, because the catch-all shop rule stands last.
std::optional<uint32_t> map_poi_category(const TagSource& tags) {
  for (const PoiRule& rule : kPoiRules) {
    const char* v = tags.get(rule.key);
    // Without the test for "no", shop=no would match the catch-all rule, whose null value accepts
    // anything.
    if (!v || std::strcmp(v, "no") == 0) continue;
    if (rule.value && std::strcmp(v, rule.value) != 0) continue;
    // Multi-storey and underground car parks are garages.
    if (rule.category == 39) {
      const char* parking = tags.get("parking");
      if (parking && (std::strcmp(parking, "multi-storey") == 0 || std::strcmp(parking, "underground") == 0)) return 16;
    }
    return rule.category;
  }
  return std::nullopt;
}

const char* poi_category_name(uint32_t category) {
  // Category 16 is assigned in map_poi_category and has no rule the loop could find. Rules that
  // share a category also share its name, so the first match will do.
  if (category == 16) return "parking garage";
  for (const PoiRule& rule : kPoiRules) {
    if (rule.category == category) return rule.name;
  }
  return "other";
}

}  // namespace zgeo_osm
