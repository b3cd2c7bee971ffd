/*
 * Keeps one atomic generation number for the process; a reset hook, registered when the number is
 * first used, advances it.
 */
#include "render/LevelRanges.h"

#include <atomic>

#include "common/core/ProcessState.h"

namespace zcore {
namespace {

std::atomic<uint32_t>& generation() {
  static std::atomic<uint32_t> g{1};
  static const bool registered = [] {
    register_process_reset("renderer level ranges", [] { invalidate_level_ranges(); });
    return true;
  }();
  (void)registered;
  return g;
}

}  // namespace

uint32_t level_ranges_generation() { return generation().load(); }

void invalidate_level_ranges() {
  std::atomic<uint32_t>& g = generation();
  uint32_t next = g.load() + 1;
  // Skips 0 on wrap, because 0 means never computed.
  if (next == 0) next = 1;
  g.store(next);
}

}  // namespace zcore
