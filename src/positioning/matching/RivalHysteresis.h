#pragma once
// The rival's hysteresis: a rival replaces the current match when it wins
// by more than 40 on one fix, or on the sixth fix on which it won by more
// than 5 since its count was last cleared. A win by 1 to 5 neither counts
// nor clears; no win clears the count.
#include <cstdint>

namespace zpos {

// True when the rival takes over (the count is then cleared).
bool rival_takes_over(bool has_rival, int32_t rival_total, int32_t current_total, uint16_t& count);

}  // namespace zpos
