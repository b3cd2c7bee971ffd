#pragma once
// Process-wide counts of the road labels and of the place, area, park and
// block names drawn (for benchmarks and tests), and the counter that picks
// which of a road's numbers a label shows. The process reset clears both.
#include <cstdint>

namespace zcore {

struct RoadLabelStats {
  uint64_t glyphs = 0;          // street-name glyphs drawn
  uint64_t names_placed = 0;    // street names written
  uint64_t names_refused = 0;   // names left out because their cells were taken
  uint64_t shields_drawn = 0;
  uint64_t shield_loads = 0;    // shield images read from the resources
  uint64_t shield_reuses = 0;   // shield images found in the icon table
  // The names of the place layers (city and area names, park and block
  // labels): glyphs drawn (characters of each text drawn), names drawn, and
  // names of the drawn packages left out (off the view, faded out).
  uint64_t place_glyphs = 0;
  uint64_t place_names_placed = 0;
  uint64_t place_names_skipped = 0;
};

RoadLabelStats& road_label_stats();

// A place-layer name drawn in `passes` passes (a tilted view draws some
// twice), or one left out.
inline void note_place_name_drawn(uint32_t length, uint32_t passes = 1) {
  RoadLabelStats& s = road_label_stats();
  s.place_glyphs += uint64_t{length} * passes;
  ++s.place_names_placed;
}
inline void note_place_name_skipped() { ++road_label_stats().place_names_skipped; }

// The counter, and its step after every label placed from a route name.
uint32_t road_number_choice();
void advance_road_number_choice();

}  // namespace zcore
