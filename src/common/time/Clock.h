#pragma once
// The engine's one time seam. Everything that depends on time (trims,
// time-outs, animations, drive simulation, time limits, dates) reads it
// through the current clock, so tests install a ManualClock and run time
// forward in steps instead of waiting.
#include <atomic>
#include <cstdint>

namespace zcore {

class Clock {
 public:
  virtual ~Clock() = default;

  // Monotonic milliseconds from an arbitrary origin; never goes back.
  virtual uint64_t ticks_ms() = 0;
  // Wall-clock time in UTC: milliseconds since 1 January 1970 00:00.
  virtual int64_t utc_ms() = 0;
  // Local wall-clock time minus UTC, in seconds, for the current time.
  virtual int32_t local_offset_s() = 0;
  // Blocks the calling thread for ms milliseconds (0 yields).
  virtual void sleep_ms(uint32_t ms) = 0;

  // The process-wide current clock; the system clock unless replaced.
  static Clock& current();
  // Installs a clock (null restores the system clock) and returns the one it
  // replaces. The caller keeps the installed clock alive while installed.
  static Clock* set_current(Clock* clock);
};

// The operating system's clocks: steady_clock ticks, system_clock time,
// the local time zone's offset, and real sleeps.
class SystemClock : public Clock {
 public:
  uint64_t ticks_ms() override;
  int64_t utc_ms() override;
  int32_t local_offset_s() override;
  void sleep_ms(uint32_t ms) override;
};

// A clock for tests: ticks and time move only when the test says so, and
// sleep_ms advances both instead of blocking. Safe to read and advance from
// several threads.
class ManualClock : public Clock {
 public:
  explicit ManualClock(uint64_t ticks_ms = 0, int64_t utc_ms = 0) : m_ticks(ticks_ms), m_utc(utc_ms) {}

  uint64_t ticks_ms() override { return m_ticks.load(); }
  int64_t utc_ms() override { return m_utc.load(); }
  int32_t local_offset_s() override { return m_offset.load(); }
  void sleep_ms(uint32_t ms) override { advance_ms(ms); }

  // Moves ticks and wall-clock time forward together.
  void advance_ms(uint64_t ms) {
    m_ticks.fetch_add(ms);
    m_utc.fetch_add(static_cast<int64_t>(ms));
  }
  void set_ticks_ms(uint64_t ticks) { m_ticks.store(ticks); }
  void set_utc_ms(int64_t utc) { m_utc.store(utc); }
  void set_local_offset_s(int32_t offset) { m_offset.store(offset); }

 private:
  std::atomic<uint64_t> m_ticks;
  std::atomic<int64_t> m_utc;
  std::atomic<int32_t> m_offset{0};
};

// Installs a clock for the lifetime of a scope and then restores the old one.
class ScopedClock {
 public:
  explicit ScopedClock(Clock& clock) : m_old(Clock::set_current(&clock)) {}
  ~ScopedClock() { Clock::set_current(m_old); }
  ScopedClock(const ScopedClock&) = delete;
  ScopedClock& operator=(const ScopedClock&) = delete;

 private:
  Clock* m_old;
};

}  // namespace zcore
