#pragma once
// Test support: one zcore::ManualClock as the clock source of libzwin, so a
// test moves the engine's time and the window layer's timers together.
// Header only: the test executables that use it link libzwin themselves.
#include "common/time/Clock.h"
#include "zwin/Clock.h"

namespace zgeo_test {

class ZwinOnClock {
 public:
  explicit ZwinOnClock(uint64_t start_ms = 0) : m_clock(start_ms) {
    zwin_clock_set_source(
        [](void* c) { return static_cast<zcore::ManualClock*>(c)->ticks_ms(); },
        [](void* c, uint32_t ms) { static_cast<zcore::ManualClock*>(c)->sleep_ms(ms); }, &m_clock);
  }
  ~ZwinOnClock() { zwin_clock_set_source(nullptr, nullptr, nullptr); }
  ZwinOnClock(const ZwinOnClock&) = delete;
  ZwinOnClock& operator=(const ZwinOnClock&) = delete;

  zcore::ManualClock& clock() { return m_clock; }

 private:
  zcore::ManualClock m_clock;
};

}  // namespace zgeo_test
