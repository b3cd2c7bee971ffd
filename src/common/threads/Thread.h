#pragma once
// The platform worker thread, on std::thread.
#include <thread>

#include "common/threads/ThreadBase.h"

namespace zcore {

class Thread : public ThreadBase {
 public:
  Thread() = default;
  // Stops the worker with a time-out of 2000 ms.
  ~Thread() override;

  // Names the worker for debuggers and tools (at most 15 bytes are kept).
  void set_name(const char* name) override;
  // Makes the exit event and starts the worker; failures are reported and
  // leave thread_id() 0.
  void create() override;
  // Waits without limit for the worker to end.
  void join() override;
  // Reports that the worker did not end in time and lets it finish on its
  // own (detached): expected while the application exits.
  void terminate() override;
  // Records the priority and applies it within the range of the worker's
  // scheduling policy (the normal policy has one level); a failure is
  // reported.
  void set_priority(int priority) override;
  int priority() const { return m_priority; }

 private:
  std::thread m_handle;  // not joinable when there is no worker
  int m_priority = 0;
};

}  // namespace zcore
