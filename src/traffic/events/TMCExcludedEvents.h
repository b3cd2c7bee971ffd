#pragma once
// Event codes that never make a message displayable, ascending.
#include <cstdint>

namespace zcore {

inline constexpr uint32_t kTMCExcludedEventCount = 158;

extern const uint16_t tmcExcludedEvents[kTMCExcludedEventCount];

// Whether the code is one of them (a scan of the list).
bool is_excluded_tmc_event(uint32_t code);

}  // namespace zcore
