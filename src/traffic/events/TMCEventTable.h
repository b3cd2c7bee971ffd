#pragma once
// The traffic event table: one row per ALERT-C event code 0 to 2048 (1,402
// of them defined), built at compile time from the code ranges below, so it
// is constant-initialised and read without locks or start-up order.
#include <array>
#include <cstdint>

#include "traffic/events/TMCEventInfo.h"

namespace zcore {

inline constexpr uint32_t kTMCEventRows = 2049;
inline constexpr uint32_t kTMCLastEventCode = 2048;

using TMCEventRows = std::array<TMCEventInfo, kTMCEventRows>;

// Built by the constexpr init_tmc_event_table (TMCEventTable.cpp) from the
// range lists: nature and quantifier type, and the columns nobody reads
// (category 0 and directionality 0 for silent events, 3 and 1 for the
// others; second class field 0; update class 1).
extern const TMCEventRows tmcEventTable;

// Copies the code's row into out: 0, or -1 (out unchanged) for a code
// without row or above 2048.
int32_t lookup_tmc_event(uint32_t code, TMCEventInfo& out);

}  // namespace zcore
