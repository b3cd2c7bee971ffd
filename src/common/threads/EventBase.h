#pragma once
// The event interface: set signals, wait blocks until signalled or timed out.
#include <cstdint>

namespace zcore {

// Results of EventBase::wait.
enum : uint32_t {
  kWaitNoEvent = 0,    // the event could not be created or opened
  kWaitSignalled = 1,  // signalled within the time-out
  kWaitTimedOut = 2,   // time-out (or any other wait result)
};

// A time-out that never expires.
inline constexpr uint32_t kWaitForever = 0xFFFFFFFFu;

class EventBase {
 public:
  EventBase() = default;
  EventBase(const EventBase&) = delete;
  EventBase& operator=(const EventBase&) = delete;
  virtual ~EventBase() = default;
  virtual void set() = 0;
  virtual uint32_t wait(uint32_t timeout_ms) = 0;
};

}  // namespace zcore
