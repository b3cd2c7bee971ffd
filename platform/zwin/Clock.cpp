/*
 * Serves tick reads and sleeps through one replaceable source: two function pointers and a
 * context. Each read or sleep copies the source under g_lock and calls it after the lock is
 * released, so a long sleep holds up no other thread and a source function may itself switch
 * clocks. The manual pair shares g_manual_ticks, so sleeping adds to the count that reading
 * answers.
 */
#include "zwin/Clock.h"

#include <atomic>
#include <chrono>
#include <mutex>
#include <thread>

#include "zwin/Wakeup.h"

namespace {

uint64_t system_ticks(void*) {
  using namespace std::chrono;
  return static_cast<uint64_t>(duration_cast<milliseconds>(steady_clock::now().time_since_epoch()).count());
}

void system_sleep(void*, uint32_t ms) {
  if (ms == 0)
    std::this_thread::yield();
  else
    std::this_thread::sleep_for(std::chrono::milliseconds(ms));
}

std::atomic<uint64_t> g_manual_ticks{0};
uint64_t manual_ticks(void*) { return g_manual_ticks.load(); }
void manual_sleep(void*, uint32_t ms) {
  g_manual_ticks.fetch_add(ms);
  zwin::wake_all_waiters();
}

struct Source {
  zwin_tick_fn ticks = system_ticks;
  zwin_sleep_fn sleep = system_sleep;
  void* context = nullptr;
};

std::mutex g_lock;
Source g_source;

Source current() {
  std::lock_guard<std::mutex> lock(g_lock);
  return g_source;
}

}  // namespace

uint64_t zwin_clock_ticks() {
  Source s = current();
  return s.ticks(s.context);
}

// Wraps to 0 after 2^32 ms, about 49.7 days.
DWORD GetTickCount() { return static_cast<DWORD>(zwin_clock_ticks()); }

void Sleep(DWORD ms) {
  Source s = current();
  s.sleep(s.context, ms);
}

void zwin_clock_manual(bool on) {
  // Read before the lock: zwin_clock_ticks takes g_lock itself, and one thread cannot lock a
  // std::mutex twice.
  uint64_t now = zwin_clock_ticks();
  std::lock_guard<std::mutex> lock(g_lock);
  if (on) {
    // Switching on again keeps the time already reached.
    if (g_source.ticks != manual_ticks) g_manual_ticks.store(now);
    g_source = Source{manual_ticks, manual_sleep, nullptr};
  } else {
    g_source = Source{};
  }
}

bool zwin_clock_advance(uint32_t ms) {
  {
    std::lock_guard<std::mutex> lock(g_lock);
    if (g_source.ticks != manual_ticks) return false;
  }
  manual_sleep(nullptr, ms);
  return true;
}

void zwin_clock_set_source(zwin_tick_fn ticks, zwin_sleep_fn sleep, void* context) {
  std::lock_guard<std::mutex> lock(g_lock);
  if (!ticks || !sleep)
    g_source = Source{};
  else
    g_source = Source{ticks, sleep, context};
}
