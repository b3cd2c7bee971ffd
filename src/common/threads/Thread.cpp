/*
 * Runs the ThreadBase worker on std::thread, with pthread calls for its name and priority.
 * start_run stores a new Run and calls create, which puts in the exit event before launching the
 * worker, because the worker signals it on ending and stop waits on it. The worker holds its own
 * reference to the Run, so it can be detached and outlive this object.
 */
#include "common/threads/Thread.h"

#include <pthread.h>
#include <sched.h>

#include <algorithm>
#include <cstring>
#include <new>
#include <system_error>

#include "common/core/Assert.h"
#include "common/threads/Event.h"

namespace zcore {

// Stopped here and not in the base destructor, where the join and terminate overrides could no
// longer be called.
Thread::~Thread() { stop(2000); }

void Thread::set_name(const char* name) {
  if (!name || !m_handle.joinable()) return;
  char short_name[16];  // the platform keeps 15 bytes and the terminator
  std::strncpy(short_name, name, sizeof short_name - 1);
  // strncpy adds no terminator when the name has 15 or more bytes.
  short_name[sizeof short_name - 1] = '\0';
  pthread_setname_np(m_handle.native_handle(), short_name);
}

void Thread::create() {
  Event* exit_event = new (std::nothrow) Event(nullptr, false);
  if (!exit_event) {
    report_assertion("0", "src/common/Thread_win", 51);
    m_run->stop = 1;  // no worker: stay idle
    return;
  }
  m_run->exit_event.reset(exit_event);
  // A worker left from an earlier start has been asked to stop; it
  // finishes on its own.
  if (m_handle.joinable()) m_handle.detach();
  m_thread_id = next_thread_id();
  try {
    m_handle = std::thread(thread_procedure, m_run);
  } catch (const std::system_error&) {
    // Back to 0, so that stop returns at once and does not wait for an event nobody will set.
    m_thread_id = 0;
    m_run->stop = 1;
    report_assertion("0", "src/common/Thread_win", 61);
  }
}

void Thread::join() {
  if (m_handle.joinable()) m_handle.join();
}

void Thread::terminate() {
  report_assertion("!\"If assertion when application exits it is ok!\"", "src/common/Thread_win", 82);
  if (m_handle.joinable()) m_handle.detach();
}

void Thread::set_priority(int priority) {
  if (!m_handle.joinable() || priority == m_priority) return;
  int policy = 0;
  sched_param param{};
  const pthread_t handle = m_handle.native_handle();
  bool ok = pthread_getschedparam(handle, &policy, &param) == 0;
  if (ok) {
    param.sched_priority =
        std::clamp(priority, sched_get_priority_min(policy), sched_get_priority_max(policy));
    ok = pthread_setschedparam(handle, policy, &param) == 0;
  }
  if (ok)
    m_priority = priority;
  else
    report_assertion("0", "src/common/Thread_win", 97);
}

}  // namespace zcore
