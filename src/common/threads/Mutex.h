#pragma once
// The engine's mutex: recursive (its owner may lock it again), with a short
// try phase before it blocks; its scoped lock; and the process-wide mutex.
#include <mutex>

#include "common/threads/MutexBase.h"
#include "common/threads/MutexLock.h"

namespace zcore {

class Mutex : public MutexBase {
 public:
  // One try, then up to five more after a yield each, then a blocking
  // enter: a waiter gives up its time slice a few times before it sleeps.
  void lock() override;
  void unlock() override;

 private:
  std::recursive_mutex m_section;
};

// The process-wide mutex, constructed once on the first call (also when the
// first calls come from several threads at once) and never destroyed, so it
// stays usable from static destructors and detached threads. It guards the
// file block caches' byte total and the construction of shared singletons.
Mutex& globalMutex();

}  // namespace zcore
