#pragma once
// Suspends the calling thread for ms milliseconds, through the current
// clock (a ManualClock advances instead of blocking).
#include <cstdint>

namespace zcore {

void sleep_ms(uint32_t ms);

}  // namespace zcore
