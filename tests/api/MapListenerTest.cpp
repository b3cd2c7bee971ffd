/*
 * Sends one call to each callback of the map listener interface, first on a plain listener and
 * then on a recorder. The plain one only has to get through the calls, which shows that the
 * callbacks have usable default bodies. The recorder's events are then compared by position with a
 * table of names and argument texts, so the order of the calls and of the table must stay the
 * same.
 */
#include "zgeo/MapListener.h"

#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "support/RecordingMapListener.h"
#include "zgeo/GeoCoordinates.h"

using zgeo_test::MapEvent;

namespace {

// Calls all 23 callbacks, in slot order, through the interface.
void call_every_slot(zgeo::MapListener& l, const zgeo::MapObjectHandle& handle) {
  // Start, middle and end calls of a group get different values, so a callback recorded under a
  // neighbour's name shows up.
  l.on_type_changed(zgeo::MapOptions::TYPE_RELIEF);
  l.on_colorscheme_changed(zgeo::MapColorScheme(zgeo::MapColorScheme::NIGHT));
  l.on_overview_show();
  l.on_overview_hide();
  l.on_pois_show("HOTEL");
  l.on_pois_hide("MUSEUM");
  l.on_add_object(handle);
  l.on_remove_object(handle);
  l.on_zoom_level_start(3);
  l.on_zoom_level(4);
  l.on_zoom_level_end(5);
  // The largest 32-bit value: a recorder that treated it as signed would write -1 instead of
  // 4294967295.
  l.on_scale_start(0xFFFFFFFFu);
  l.on_scale(1953508);
  l.on_scale_end(39);
  l.on_orientation_start(-90);
  l.on_orientation(0);
  l.on_orientation_end(359);
  l.on_perspective_start(0);
  l.on_perspective(30);
  l.on_perspective_end(60);
  // The recorded text holds latitude and longitude only; the altitude does not appear in it.
  l.on_move_start(zgeo::GeoCoordinates(48.2, 16.37, zgeo::GeoCoordinates::NO_ALTITUDE));
  l.on_move(zgeo::GeoCoordinates(-33.8688, 151.2093, zgeo::GeoCoordinates::NO_ALTITUDE));
  l.on_move_end(zgeo::GeoCoordinates(0, 0, zgeo::GeoCoordinates::NO_ALTITUDE));
}

}  // namespace

TEST(MapListener, DefaultsDoNothingAndTheRecorderKeepsEverySlot) {
  // The handle is only passed by reference; any object's address stands in.
  int stand_in = 0;
  // No real handle lies behind this reference, so a callback may keep its address but must not
  // read through it.
  const auto& handle = reinterpret_cast<const zgeo::MapObjectHandle&>(stand_in);
  zgeo::MapListener quiet;
  call_every_slot(quiet, handle);

  zgeo_test::RecordingMapListener recorder;
  call_every_slot(recorder, handle);
  const std::vector<MapEvent> want = {
      {"on_type_changed", "4"},        {"on_colorscheme_changed", "2"},
      {"on_overview_show", ""},        {"on_overview_hide", ""},
      {"on_pois_show", "HOTEL"},       {"on_pois_hide", "MUSEUM"},
      {"on_add_object", ""},           {"on_remove_object", ""},
      {"on_zoom_level_start", "3"},    {"on_zoom_level", "4"},
      {"on_zoom_level_end", "5"},      {"on_scale_start", "4294967295"},
      {"on_scale", "1953508"},         {"on_scale_end", "39"},
      {"on_orientation_start", "-90"}, {"on_orientation", "0"},
      {"on_orientation_end", "359"},   {"on_perspective_start", "0"},
      {"on_perspective", "30"},        {"on_perspective_end", "60"},
      {"on_move_start", "48.2,16.37"}, {"on_move", "-33.8688,151.2093"},
      {"on_move_end", "0,0"},
  };
  // Stops here on a mismatch, because the loop and the fixed indexes below would otherwise read
  // past the end.
  ASSERT_EQ(recorder.events.size(), want.size());
  for (size_t i = 0; i < want.size(); ++i) EXPECT_EQ(recorder.events[i], want[i]) << i;
  // Entries 6 and 7 are the add and remove calls. Their text is empty, so only the address shows
  // which object was passed.
  EXPECT_EQ(recorder.events[6].object, &handle);
  EXPECT_EQ(recorder.events[7].object, &handle);
}
