/*
 * Each override turns its argument into text and passes it with its own name to add, which appends
 * one MapEvent to events. A test compares events with an expected sequence, or callbacks() when
 * the arguments do not matter. The list has no lock, so callbacks and reads must not overlap
 * across threads.
 */
#pragma once
// Test support: a map listener that records every callback, in order, as
// its name and its argument in text ("12" for a level, "48.2,16.37" for a
// centre, the category text, the scheme's name); object callbacks also keep
// the address of the handle they were given.
#include <cstdio>
#include <string>
#include <vector>

#include "zgeo/GeoCoordinates.h"
#include "zgeo/MapListener.h"

namespace zgeo_test {

struct MapEvent {
  std::string callback;
  std::string argument;
  // Only the address is kept, not a copy of the handle, so it serves for identity checks and must
  // not be followed once the handle may be gone. Null for callbacks without an object.
  const zgeo::MapObjectHandle* object = nullptr;

  // Leaves object out, so an expected event needs only its two texts; a test that cares which
  // handle came must compare the pointer itself.
  bool operator==(const MapEvent& o) const { return callback == o.callback && argument == o.argument; }
};

class RecordingMapListener : public zgeo::MapListener {
 public:
  std::vector<MapEvent> events;

  // The callbacks' names alone, in order.
  std::vector<std::string> callbacks() const {
    std::vector<std::string> names;
    for (const MapEvent& e : events) names.push_back(e.callback);
    return names;
  }

  // std::to_string gives the map type as its decimal value, not as an enumerator's name.
  void on_type_changed(zgeo::MapOptions::MapType t) override { add("on_type_changed", std::to_string(t)); }
  void on_colorscheme_changed(const zgeo::MapColorScheme& s) override {
    add("on_colorscheme_changed", std::to_string(s.get_name()));
  }
  void on_overview_show() override { add("on_overview_show", ""); }
  void on_overview_hide() override { add("on_overview_hide", ""); }
  // A std::string must not be built from a null pointer, and "<null>" keeps that case apart from
  // an empty category.
  void on_pois_show(const char* category) override { add("on_pois_show", category ? category : "<null>"); }
  void on_pois_hide(const char* category) override { add("on_pois_hide", category ? category : "<null>"); }
  void on_add_object(const zgeo::MapObjectHandle& h) override { add("on_add_object", "", &h); }
  void on_remove_object(const zgeo::MapObjectHandle& h) override { add("on_remove_object", "", &h); }
  void on_zoom_level_start(uint32_t v) override { add("on_zoom_level_start", std::to_string(v)); }
  void on_zoom_level(uint32_t v) override { add("on_zoom_level", std::to_string(v)); }
  void on_zoom_level_end(uint32_t v) override { add("on_zoom_level_end", std::to_string(v)); }
  void on_scale_start(uint32_t v) override { add("on_scale_start", std::to_string(v)); }
  void on_scale(uint32_t v) override { add("on_scale", std::to_string(v)); }
  void on_scale_end(uint32_t v) override { add("on_scale_end", std::to_string(v)); }
  void on_orientation_start(int32_t v) override { add("on_orientation_start", std::to_string(v)); }
  void on_orientation(int32_t v) override { add("on_orientation", std::to_string(v)); }
  void on_orientation_end(int32_t v) override { add("on_orientation_end", std::to_string(v)); }
  void on_perspective_start(int32_t v) override { add("on_perspective_start", std::to_string(v)); }
  void on_perspective(int32_t v) override { add("on_perspective", std::to_string(v)); }
  void on_perspective_end(int32_t v) override { add("on_perspective_end", std::to_string(v)); }
  void on_move_start(const zgeo::GeoCoordinates& c) override { add("on_move_start", centre(c)); }
  void on_move(const zgeo::GeoCoordinates& c) override { add("on_move", centre(c)); }
  void on_move_end(const zgeo::GeoCoordinates& c) override { add("on_move_end", centre(c)); }

  // "latitude,longitude" with up to 7 decimals, trailing zeros dropped.
  static std::string centre(const zgeo::GeoCoordinates& c) { return number(c.get_latitude()) + "," + number(c.get_longitude()); }

 private:
  // The decimal point stops the stripping of zeros, so whole numbers keep theirs: 48.2 goes from
  // "48.2000000" to "48.2", and 10 from "10.0000000" through "10." to "10".
  static std::string number(double v) {
    char text[64];
    std::snprintf(text, sizeof text, "%.7f", v);
    std::string s = text;
    while (!s.empty() && s.back() == '0') s.pop_back();
    if (!s.empty() && s.back() == '.') s.pop_back();
    return s;
  }
  // The object callbacks alone pass the third argument; their text stays empty.
  void add(const char* callback, std::string argument, const zgeo::MapObjectHandle* object = nullptr) {
    events.push_back({callback, std::move(argument), object});
  }
};

}  // namespace zgeo_test
