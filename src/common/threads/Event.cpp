/*
 * Provides auto-reset events for threads to wait on, unnamed or shared by name within the process.
 * An event points to a reference-counted state, and a registry maps names to weak references, so
 * opening a known name reaches the same state without the registry keeping it alive. The registry
 * and each state have their own mutex, and the code does not hold both at once.
 */
#include "common/threads/Event.h"

#include <chrono>
#include <condition_variable>
#include <map>
#include <mutex>
#include <new>
#include <string>

#include "common/memory/Mem.h"

namespace zcore {

struct Event::State {
  std::mutex mutex;
  std::condition_variable signalled_cv;
  bool signalled = false;
};

namespace {

// Named events of the process: a name stays known while an Event holds it.
struct NamedEvents {
  std::mutex mutex;
  std::map<std::u16string, std::weak_ptr<Event::State>> by_name;
};

NamedEvents& named_events() {
  static NamedEvents* events = new NamedEvents;  // usable until process exit
  return *events;
}

}  // namespace

Event::Event(const char16_t* name, bool open_existing) {
  try {
    if (!name) {
      if (!open_existing) m_state = std::make_shared<State>();
      return;
    }
    NamedEvents& events = named_events();
    std::lock_guard<std::mutex> lock(events.mutex);
    // Indexing adds an empty slot for an unknown name; the erase below removes it when only an
    // existing event was wanted.
    std::weak_ptr<State>& slot = events.by_name[name];
    m_state = slot.lock();
    if (!m_state && !open_existing) {
      m_state = std::make_shared<State>();
      slot = m_state;
    }
    if (!m_state) events.by_name.erase(name);
  } catch (const std::bad_alloc&) {
    m_state.reset();
  }
}

Event::~Event() {
  if (!m_state) return;
  NamedEvents& events = named_events();
  // Dropping the reference under the registry lock keeps a constructor from looking names up
  // between the release and the sweep.
  std::lock_guard<std::mutex> lock(events.mutex);
  m_state.reset();
  // Forget names whose last event is gone.
  for (auto it = events.by_name.begin(); it != events.by_name.end();) {
    if (it->second.expired())
      it = events.by_name.erase(it);
    else
      ++it;
  }
}

void Event::set() {
  // A waiter may destroy this object as soon as it wakes: hold the state.
  const std::shared_ptr<State> state = m_state;
  if (!state) return;
  {
    std::lock_guard<std::mutex> lock(state->mutex);
    // This is a flag, not a count: two calls before a wait release only one wait.
    state->signalled = true;
  }
  state->signalled_cv.notify_one();
}

uint32_t Event::wait(uint32_t timeout_ms) {
  if (!m_state) return kWaitNoEvent;
  std::unique_lock<std::mutex> lock(m_state->mutex);
  // Testing the flag covers a signal set before the wait began as well as spurious wake-ups.
  const auto is_set = [this] { return m_state->signalled; };
  if (timeout_ms == kWaitForever)
    m_state->signalled_cv.wait(lock, is_set);
  else if (!m_state->signalled_cv.wait_for(lock, std::chrono::milliseconds(timeout_ms), is_set))
    return kWaitTimedOut;
  m_state->signalled = false;  // auto-reset: this wait consumes the signal
  return kWaitSignalled;
}

void* Event::operator new(size_t size) {
  // Class scope selects the nothrow overload below, so both forms use mem_alloc_raw and match the
  // delete operators.
  void* p = operator new(size, std::nothrow);
  if (!p) throw std::bad_alloc();
  return p;
}

void* Event::operator new(size_t size, const std::nothrow_t&) noexcept {
  void* p = nullptr;
  mem_alloc_raw(size, &p);
  return p;
}

void Event::operator delete(void* p) noexcept { mem_free_raw(&p); }

// The language calls this form when a constructor throws after the nothrow new.
void Event::operator delete(void* p, const std::nothrow_t&) noexcept { mem_free_raw(&p); }

}  // namespace zcore
