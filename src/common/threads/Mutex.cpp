#include "common/threads/Mutex.h"

#include <thread>

namespace zcore {

void Mutex::lock() {
  if (m_section.try_lock()) return;
  for (int retry = 0; retry < 5; ++retry) {
    std::this_thread::yield();
    if (m_section.try_lock()) return;
  }
  m_section.lock();
}

void Mutex::unlock() { m_section.unlock(); }

Mutex& globalMutex() {
  // A function-local static is constructed exactly once even when two
  // threads make the first call together.
  static Mutex* mutex = new Mutex;
  return *mutex;
}

}  // namespace zcore
