#pragma once
// Process-wide counts of the road labels drawn (for benchmarks and tests)
// and the counter that picks which of a road's numbers a label shows. The
// process reset clears both.
#include <cstdint>

namespace zcore {

struct RoadLabelStats {
  uint64_t glyphs = 0;          // street-name glyphs drawn
  uint64_t names_placed = 0;    // street names written
  uint64_t names_refused = 0;   // names left out because their cells were taken
  uint64_t shields_drawn = 0;
  uint64_t shield_loads = 0;    // shield images read from the resources
  uint64_t shield_reuses = 0;   // shield images found in the icon table
};

RoadLabelStats& road_label_stats();

// The counter, and its step after every label placed from a route name.
uint32_t road_number_choice();
void advance_road_number_choice();

}  // namespace zcore
