#pragma once
// Suspends the calling thread.
#include <cstdint>

namespace zcore {

void sleep_ms(uint32_t ms);

}  // namespace zcore
