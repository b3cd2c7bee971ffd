/*
 * Collects reset functions in one process-wide list, which static initialisers of other files may
 * fill, and runs them on request.
 */
#include "common/core/ProcessState.h"

#include <mutex>
#include <string>
#include <utility>
#include <vector>

namespace zcore {
namespace {

struct Registry {
  std::mutex mutex;
  std::vector<std::pair<std::string, std::function<void()>>> resets;
};

Registry& registry() {
  static Registry* r = new Registry;  // usable from any static initialiser
  return *r;
}

}  // namespace

void register_process_reset(const char* name, std::function<void()> reset) {
  Registry& r = registry();
  std::lock_guard<std::mutex> lock(r.mutex);
  r.resets.emplace_back(name, std::move(reset));
}

void reset_process_state() {
  Registry& r = registry();
  std::vector<std::function<void()>> resets;
  {
    std::lock_guard<std::mutex> lock(r.mutex);
    // Copied so that they run without the lock: a reset may register another, which then waits for
    // the next run.
    for (auto& entry : r.resets) resets.push_back(entry.second);
  }
  for (auto& reset : resets) reset();
}

}  // namespace zcore
