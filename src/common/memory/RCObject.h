#pragma once
// Intrusive reference counting: RCObject is the base of shared engine values
// (string bodies, package decoders); RCPtr is its owning pointer.
#include <cstdint>

#include "common/threads/Mutex.h"

namespace zcore {

class RCObject {
 public:
  RCObject() = default;
  // A copy is a new value: it starts unowned, shareable and without lock.
  RCObject(const RCObject&) {}
  RCObject& operator=(const RCObject&) { return *this; }
  virtual ~RCObject();

  void add_reference();
  // The last release deletes the object through its virtual destructor.
  void remove_reference();

  void mark_unshareable() { m_shareable = 0; }
  bool is_shareable() const { return m_shareable != 0; }
  bool is_shared() const { return refCount > 1; }
  int32_t reference_count() const { return refCount; }

  // Installs a lock for count changes, so the object may cross threads.
  void make_thread_safe();
  bool is_thread_safe() const { return m_lock != nullptr; }

 private:
  int32_t refCount = 0;
  uint8_t m_shareable = 1;
  MutexBase* m_lock = nullptr;
};

template <class T>
class RCPtr {
 public:
  RCPtr(T* p = nullptr) : m_pointee(p) { acquire(); }
  RCPtr(const RCPtr& other) : m_pointee(other.m_pointee) { acquire(); }
  ~RCPtr() {
    if (m_pointee) m_pointee->remove_reference();
  }

  RCPtr& operator=(const RCPtr& other) {
    if (m_pointee == other.m_pointee) return *this;
    T* old = m_pointee;
    m_pointee = other.m_pointee;
    acquire();
    if (old) old->remove_reference();
    return *this;
  }

  T* operator->() const { return m_pointee; }
  T& operator*() const { return *m_pointee; }
  T* get() const { return m_pointee; }
  explicit operator bool() const { return m_pointee != nullptr; }

 private:
  // An unshareable pointee is copied; its other owner keeps its reference.
  void acquire() {
    if (!m_pointee) return;
    if (!m_pointee->is_shareable()) m_pointee = new T(*m_pointee);
    m_pointee->add_reference();
  }

  T* m_pointee;
};

}  // namespace zcore
