#pragma once
// A worker thread that calls a client callback in a loop until it is
// stopped (or once), then signals its exit event. Platform threads derive
// from it and supply create, join, terminate, set_priority and set_name.
//
// A platform thread cannot be terminated safely, so a worker that does not
// end within stop's time-out is reported and left to finish on its own:
// long callbacks must poll is_running() (or stop_requested()) and return.
#include <atomic>
#include <cstdint>
#include <memory>

#include "common/threads/EventBase.h"
#include "common/memory/TSB.h"

namespace zcore {

using ThreadCallback = void (*)(void* argument);

class ThreadBase {
 public:
  ThreadBase() = default;
  ThreadBase(const ThreadBase&) = delete;
  ThreadBase& operator=(const ThreadBase&) = delete;
  virtual ~ThreadBase();

  // Operations of the platform thread, in this order.
  virtual void set_name(const char* name);
  virtual void create() = 0;
  virtual void join() = 0;
  virtual void terminate() = 0;
  virtual void set_priority(int priority) = 0;

  // Starts a worker that calls client_callback(argument) until stopped, or
  // once when run_once is set. The thread must not be running (stop it
  // first) and the callback must not be null; both are reported.
  void start(ThreadCallback client_callback, void* argument, bool run_once);
  // The same with an argument that the worker owns with the caller: it
  // lives until the worker has ended, also when the worker outlives this
  // object after a stop time-out.
  void start_owning(ThreadCallback client_callback, std::shared_ptr<void> owned_argument, bool run_once);

  // True from start until the worker leaves its loop or stop is called.
  bool is_running() const;

  // When a worker was started: asks it to stop, waits up to timeout_ms for
  // its exit event, then joins it, or (time-out) calls terminate. Nothing
  // happens when no worker was started since the last stop. False only
  // when the worker was left running.
  bool stop(uint32_t timeout_ms);

  // The worker's id; 0 while no thread was started.
  uint32_t thread_id() const { return m_thread_id.load(); }

  // On a worker thread: true once its thread object asked it to stop. Safe
  // to call after the thread object is gone; false on other threads.
  static bool stop_requested();

 protected:
  // What one start shares between the thread object and its worker. The
  // worker holds its own reference, so a worker left running after a
  // time-out never touches a destroyed thread object.
  struct Run {
    ThreadCallback client_callback = nullptr;
    void* argument = nullptr;
    std::shared_ptr<void> owned;  // keeps the argument alive, when given
    bool run_once = false;
    std::atomic<uint8_t> stop{0};
    TSB<EventBase> exit_event;  // set when the worker ends
  };

  void start_run(ThreadCallback client_callback, void* argument, std::shared_ptr<void> owned,
                 bool run_once);

  // The worker: the callback loop, then the stop flag and the exit event.
  static void thread_procedure(std::shared_ptr<Run> run);

  // A fresh nonzero id for a new worker.
  static uint32_t next_thread_id();

  std::shared_ptr<Run> m_run;  // the current start; null before the first
  std::atomic<uint32_t> m_thread_id{0};
};

}  // namespace zcore
