#pragma once
// The millisecond tick count that positioning stamps fixes with: the clock
// seam's ticks truncated to 32 bits. Every age is taken as a 32-bit unsigned
// difference, so the wrap after 49.7 days changes nothing.
#include <cstdint>

#include "common/time/Clock.h"

namespace zpos {

inline uint32_t tick_count() { return static_cast<uint32_t>(zcore::Clock::current().ticks_ms()); }

}  // namespace zpos
