/*
 * Supplies the process-wide current clock and the system implementation behind it. One atomic slot
 * holds the installed clock; null there stands for the system clock, so current and set_current
 * both turn null into that object and callers do not see it. A process reset empties the slot
 * again.
 */
#include "common/time/Clock.h"

#include <chrono>
#include <ctime>
#include <thread>

#include "common/core/ProcessState.h"

namespace zcore {
namespace {

SystemClock& system_clock() {
  static SystemClock* clock = new SystemClock;  // lives for the whole process
  return *clock;
}

// Function-local, so the slot is ready even when another static initialiser asks for the clock
// first.
std::atomic<Clock*>& current_slot() {
  static std::atomic<Clock*> slot{nullptr};
  return slot;
}

[[maybe_unused]] const bool registered = [] {
  register_process_reset("clock", [] { Clock::set_current(nullptr); });
  return true;
}();

}  // namespace

Clock& Clock::current() {
  Clock* clock = current_slot().load(std::memory_order_acquire);
  return clock ? *clock : system_clock();
}

Clock* Clock::set_current(Clock* clock) {
  Clock* old = current_slot().exchange(clock, std::memory_order_acq_rel);
  // The result is not null, so ScopedClock can hand it straight back to set_current.
  return old ? old : &system_clock();
}

uint64_t SystemClock::ticks_ms() {
  const auto since = std::chrono::steady_clock::now().time_since_epoch();
  return static_cast<uint64_t>(std::chrono::duration_cast<std::chrono::milliseconds>(since).count());
}

int64_t SystemClock::utc_ms() {
  const auto since = std::chrono::system_clock::now().time_since_epoch();
  return std::chrono::duration_cast<std::chrono::milliseconds>(since).count();
}

int32_t SystemClock::local_offset_s() {
  const std::time_t now = std::time(nullptr);
  std::tm local{};
  if (!localtime_r(&now, &local)) return 0;
  // tm_gmtoff includes daylight saving time when it is in force.
  return static_cast<int32_t>(local.tm_gmtoff);
}

void SystemClock::sleep_ms(uint32_t ms) {
  if (ms == 0) {
    std::this_thread::yield();
    return;
  }
  std::this_thread::sleep_for(std::chrono::milliseconds(ms));
}

}  // namespace zcore
