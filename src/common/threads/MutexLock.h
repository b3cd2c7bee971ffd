#pragma once
// Holds a mutex for one scope; a null mutex makes it do nothing.
#include "common/threads/MutexBase.h"

namespace zcore {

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

}  // namespace zcore
