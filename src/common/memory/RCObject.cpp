/*
 * Counts an object's owners, under a lock once one is installed, and deletes it when the count
 * falls to 0.
 */
#include "common/memory/RCObject.h"

#include <new>

namespace zcore {

RCObject::~RCObject() { delete m_lock; }

void RCObject::add_reference() {
  if (m_lock) {
    m_lock->lock();
    ++refCount;
    m_lock->unlock();
  } else {
    ++refCount;
  }
}

void RCObject::remove_reference() {
  if (!m_lock) {
    if (--refCount == 0) delete this;
    return;
  }
  m_lock->lock();
  // Decided under the lock, so of two threads releasing together only one sees 0.
  const bool last = --refCount == 0;
  // Unlock before deleting: the destructor deletes the lock itself.
  m_lock->unlock();
  if (last) delete this;
}

void RCObject::make_thread_safe() {
  if (m_lock) return;
  m_lock = new (std::nothrow) Mutex;
}

}  // namespace zcore
