#pragma once
// Mutexes: a recursive critical section with a short try phase, its scoped
// lock, and one process-wide mutex made on first use.
#include <mutex>

namespace zcore {

class MutexBase {
 public:
  MutexBase() = default;
  MutexBase(const MutexBase&) = delete;
  MutexBase& operator=(const MutexBase&) = delete;
  virtual ~MutexBase() = default;
  virtual void lock() = 0;
  virtual void unlock() = 0;
};

class Mutex : public MutexBase {
 public:
  // One try, then up to five more after a yield each, then a blocking enter.
  void lock() override;
  void unlock() override;

 private:
  std::recursive_mutex m_section;
};

class MutexLock {
 public:
  explicit MutexLock(MutexBase* m) : m_mutex(m) {
    if (m_mutex) m_mutex->lock();
  }
  ~MutexLock() {
    if (m_mutex) m_mutex->unlock();
  }
  MutexLock(const MutexLock&) = delete;
  MutexLock& operator=(const MutexLock&) = delete;

 private:
  MutexBase* m_mutex;
};

// The process-wide mutex, constructed on the first call.
Mutex& globalMutex();

}  // namespace zcore
