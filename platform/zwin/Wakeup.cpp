/*
 * Parks threads on one condition variable until a shared counter moves or time runs out; each wake
 * raises the counter, so spurious wakeups do not end a wait.
 */
#include "zwin/Wakeup.h"

#include <chrono>
#include <condition_variable>
#include <mutex>

namespace zwin {
namespace {
std::mutex g_lock;
std::condition_variable g_wakeup;
uint64_t g_generation = 0;
}  // namespace

void wait_for_wakeup(uint32_t ms) {
  std::unique_lock<std::mutex> lock(g_lock);
  uint64_t seen = g_generation;
  g_wakeup.wait_for(lock, std::chrono::milliseconds(ms), [&] { return g_generation != seen; });
}

void wake_all_waiters() {
  {
    std::lock_guard<std::mutex> lock(g_lock);
    ++g_generation;
  }
  g_wakeup.notify_all();
}

}  // namespace zwin
