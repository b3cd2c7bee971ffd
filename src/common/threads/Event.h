#pragma once
// An auto-reset event: set() signals it; a wait that sees the signal
// consumes it, so the next wait blocks again. Several set() calls before a
// wait count as one. Events may carry a name, under which other Event
// objects of the process open the same event.
#include <cstddef>
#include <cstdint>
#include <memory>
#include <new>

#include "common/threads/EventBase.h"

namespace zcore {

class Event : public EventBase {
 public:
  // open_existing false: creates an unsignalled event, or opens the event
  // already known under that name (a null name makes an unnamed event).
  // open_existing true: opens the event known under the name; without one
  // the object has no event: wait answers kWaitNoEvent and set does nothing.
  explicit Event(const char16_t* name = nullptr, bool open_existing = false);
  ~Event() override;

  void set() override;
  // kWaitSignalled, kWaitTimedOut or kWaitNoEvent; kWaitForever waits
  // without limit.
  uint32_t wait(uint32_t timeout_ms) override;

  bool has_event() const { return m_state != nullptr; }

  // Events are allocated through mem_alloc, so tests can make their
  // allocation fail.
  static void* operator new(size_t size);
  static void* operator new(size_t size, const std::nothrow_t&) noexcept;
  static void operator delete(void* p) noexcept;
  static void operator delete(void* p, const std::nothrow_t&) noexcept;

  struct State;

 private:
  std::shared_ptr<State> m_state;  // null when there is no event
};

}  // namespace zcore
