#include "common/threads/ThreadBase.h"

#include <utility>

#include "common/core/Assert.h"

namespace zcore {
namespace {

// The stop flag of the run that this thread works for; null off workers.
thread_local const std::atomic<uint8_t>* t_current_stop = nullptr;

}  // namespace

ThreadBase::~ThreadBase() = default;

void ThreadBase::set_name(const char*) {}

void ThreadBase::start_owning(ThreadCallback client_callback, std::shared_ptr<void> owned_argument, bool run_once) {
  void* argument = owned_argument.get();
  start_run(client_callback, argument, std::move(owned_argument), run_once);
}

void ThreadBase::start(ThreadCallback client_callback, void* argument, bool run_once) {
  start_run(client_callback, argument, nullptr, run_once);
}

void ThreadBase::start_run(ThreadCallback client_callback, void* argument, std::shared_ptr<void> owned,
                           bool run_once) {
  ZCORE_REPORT_IF_NOT(m_thread_id == 0, "src/common/ThreadBase", 45);
  ZCORE_REPORT_IF_NOT(client_callback != 0, "src/common/ThreadBase", 46);
  if (!client_callback) return;  // a worker would call a null function
  auto run = std::make_shared<Run>();
  run->client_callback = client_callback;
  run->argument = argument;
  run->owned = std::move(owned);
  run->run_once = run_once;
  // A worker still running from an earlier start (a caller error, reported
  // above) is asked to stop.
  if (m_run) m_run->stop = 1;
  m_run = std::move(run);
  create();
}

bool ThreadBase::is_running() const { return m_run && m_run->stop == 0; }

bool ThreadBase::stop(uint32_t timeout_ms) {
  if (m_thread_id == 0) return true;
  m_thread_id = 0;
  m_run->stop = 1;
  if (m_run->exit_event->wait(timeout_ms) == kWaitSignalled) {
    join();
    return true;
  }
  terminate();
  return false;
}

bool ThreadBase::stop_requested() { return t_current_stop && *t_current_stop != 0; }

void ThreadBase::thread_procedure(std::shared_ptr<Run> run) {
  t_current_stop = &run->stop;
  while (run->stop == 0) {
    run->client_callback(run->argument);
    if (run->run_once) break;
  }
  run->stop = 1;
  run->exit_event->set();
  t_current_stop = nullptr;
}

uint32_t ThreadBase::next_thread_id() {
  static std::atomic<uint32_t> last{0};
  uint32_t id;
  do {
    id = ++last;
  } while (id == 0);
  return id;
}

}  // namespace zcore
