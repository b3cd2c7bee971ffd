#pragma once
// The process-wide colours of one-way arrows and centre dashes, which the
// street-attribute layer registers; the process reset clears them.
#include <cstdint>

namespace zcore {

uint32_t oneway_arrow_colour();
uint32_t centre_dash_colour();
void set_road_mark_colours(uint32_t arrow, uint32_t centre_dash);

}  // namespace zcore
