#pragma once
// Ids of query-service reply sinks: a process-wide counter that runs -17,
// -18, ... -2065 and then starts again at -17 (the counter rests at -16 and
// is reset there before a use when it lies below -2064). It joins the
// process-state reset.
#include <cstdint>

namespace zcore::internal {

inline constexpr int32_t kQSSinkIdRest = -16;
inline constexpr int32_t kQSSinkIdLowest = -2065;

int32_t next_qs_sink_id();

}  // namespace zcore::internal
