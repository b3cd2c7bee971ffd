/*
 * Hands out reply sink ids by lowering one atomic counter.
 */
#include "traffic/query/QSSinkIds.h"

#include <atomic>

#include "common/core/ProcessState.h"

namespace zcore::internal {
namespace {

std::atomic<int32_t> g_sink_id{kQSSinkIdRest};

[[maybe_unused]] const bool g_registered = [] {
  register_process_reset("query-service sink ids", [] { g_sink_id.store(kQSSinkIdRest); });
  return true;
}();

}  // namespace

int32_t next_qs_sink_id() {
  int32_t current = g_sink_id.load();
  int32_t next;
  do {
    // A failed exchange reloads current, so next is worked out afresh: -2064 gives -2065, and
    // -2065 starts over at -17.
    next = (current < kQSSinkIdLowest + 1 ? kQSSinkIdRest : current) - 1;
  } while (!g_sink_id.compare_exchange_weak(current, next));
  return next;
}

}  // namespace zcore::internal
