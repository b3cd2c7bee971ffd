#pragma once
// The lock interface that shared engine objects hold (RCObject's optional
// lock, the map-data store's mutexes): not copyable; lock and unlock only.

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

}  // namespace zcore
