/*
 * Drives Thread through small callbacks and judges the worker by what they leave behind. Test and
 * worker share only the callback's argument, made of atomics and events, or one process-wide
 * counter. A typical test starts a worker, waits for a sign that the callback ran, stops it, then
 * checks the thread id, the counters and the captured assertion reports. The capture is declared
 * before the Thread, so it still listens while the Thread is destroyed.
 */
#include "common/threads/Thread.h"

#include <gtest/gtest.h>
#include <pthread.h>

#include <atomic>
#include <cstring>
#include <memory>
#include <string>
#include <thread>

#include "common/threads/Event.h"
#include "common/memory/Mem.h"
#include "support/AssertionCapture.h"

using namespace zcore;
using zgeo_test::AssertionCapture;

namespace {

void count_call(void* argument) { ++*static_cast<std::atomic<int>*>(argument); }

// The pause sets the pace of a looping worker: about one call a millisecond, so a few milliseconds
// of sleep in a test would reveal one that still runs.
void count_and_pause(void* argument) {
  ++*static_cast<std::atomic<int>*>(argument);
  std::this_thread::sleep_for(std::chrono::milliseconds(1));
}

// Has no time-out: it spins until the worker has raised the value far enough.
void wait_until(const std::atomic<int>& value, int at_least) {
  while (value.load() < at_least) std::this_thread::yield();
}

// A callback that blocks until released, long after stop's time-out.
struct Blocker {
  Event entered;
  Event release;
  Event left;
  std::atomic<bool> saw_stop{false};
};

void block(void* argument) {
  auto* b = static_cast<Blocker*>(argument);
  b->entered.set();
  // The wait is bounded and its result ignored, so the callback goes on even if a test bails out
  // before the release.
  b->release.wait(30000);
  // Stored before left is set, because the test reads it once it has seen left.
  b->saw_stop = ThreadBase::stop_requested();
  b->left.set();  // the last touch of the blocker
}

// Counts once, before polling, so the counter stays at 1 however long the call lasts; a second
// call would show as 2.
void poll_until_stopped(void* argument) {
  auto* calls = static_cast<std::atomic<int>*>(argument);
  ++*calls;
  while (!ThreadBase::stop_requested()) std::this_thread::yield();
}

// Workers left running by a caller error use only this process-wide counter.
std::atomic<int> g_orphan_calls{0};
// Ignores its argument: a worker that outlives its test must not reach into that test's locals.
void orphan_loop(void*) {
  ++g_orphan_calls;
  std::this_thread::sleep_for(std::chrono::milliseconds(1));
}

// A two-way handshake: the test sets named after naming the thread, and the worker sets done after
// filling name, so the buffer needs no lock.
struct NameProbe {
  Event named;
  Event done;
  char name[32] = {};
};

void read_own_name(void* argument) {
  auto* probe = static_cast<NameProbe*>(argument);
  probe->named.wait(30000);
  pthread_getname_np(pthread_self(), probe->name, sizeof probe->name);
  probe->done.set();
}

constexpr const char* kTerminateText = "!\"If assertion when application exits it is ok!\"";

}  // namespace

TEST(ThreadMT, StopOnIdleThreadDoesNothing) {
  AssertionCapture capture;
  Thread t;
  EXPECT_FALSE(t.is_running());
  t.stop(kWaitForever);  // would never return if it waited
  EXPECT_EQ(t.thread_id(), 0u);
  EXPECT_TRUE(capture.reports.empty());
}

TEST(ThreadMT, RunOnceCallsItsCallbackOnce) {
  AssertionCapture capture;
  std::atomic<int> calls{0};
  Thread t;
  t.start(count_call, &calls, true);
  EXPECT_NE(t.thread_id(), 0u);
  while (t.is_running()) std::this_thread::yield();  // the worker left its loop
  EXPECT_EQ(calls.load(), 1);
  t.stop(30000);  // joins: the worker has ended
  // An id of 0 means no worker is held; stop clears it even when the worker ended by itself.
  EXPECT_EQ(t.thread_id(), 0u);
  EXPECT_EQ(calls.load(), 1);
  EXPECT_TRUE(capture.reports.empty());
}

TEST(ThreadMT, LoopRunsUntilStopped) {
  AssertionCapture capture;
  std::atomic<int> calls{0};
  Thread t;
  t.start(count_and_pause, &calls, false);
  // Three calls show that the worker really loops; a run-once worker would stop at 1.
  wait_until(calls, 3);
  EXPECT_TRUE(t.is_running());
  t.stop(10000);
  EXPECT_FALSE(t.is_running());
  const int after_stop = calls.load();
  std::this_thread::sleep_for(std::chrono::milliseconds(5));
  EXPECT_EQ(calls.load(), after_stop);
  EXPECT_TRUE(capture.reports.empty());
}

TEST(ThreadMT, StopOfBlockedCallbackReturnsAfterItsTimeOut) {
  AssertionCapture capture;
  // Declared outside the inner scope because the worker still uses it after the Thread is
  // destroyed.
  Blocker blocker;
  {
    Thread t;
    t.start(block, &blocker, true);
    // Makes sure the callback is already blocking; otherwise stop might end the worker before it
    // got that far.
    ASSERT_EQ(blocker.entered.wait(30000), kWaitSignalled);
    t.stop(50);
    // stop came back while the callback still blocks, and said so.
    EXPECT_EQ(blocker.left.wait(0), kWaitTimedOut);
    ASSERT_EQ(capture.reports.size(), 1u);
    EXPECT_EQ(capture.reports[0].condition, kTerminateText);
    EXPECT_EQ(capture.reports[0].file, "src/common/Thread_win");
    EXPECT_EQ(capture.reports[0].line, 82);
    // After the time-out the object has let go of its worker: it reads as idle although the
    // callback still blocks, and its destructor adds no second report.
    EXPECT_EQ(t.thread_id(), 0u);
    EXPECT_FALSE(t.is_running());
  }
  // The detached worker finishes cooperatively after its object is gone.
  blocker.release.set();
  // The blocker is on this stack, so the test must not return before the worker's last touch.
  ASSERT_EQ(blocker.left.wait(30000), kWaitSignalled);
  EXPECT_TRUE(blocker.saw_stop);
  EXPECT_EQ(capture.reports.size(), 1u);
}

TEST(ThreadMT, AnOwnedArgumentLivesUntilTheWorkerEnds) {
  AssertionCapture capture;
  auto blocker = std::make_shared<Blocker>();
  // Watches the lifetime without prolonging it, so expiry means the last owner has let go.
  std::weak_ptr<Blocker> watch = blocker;
  Blocker* raw = blocker.get();
  {
    Thread t;
    t.start_owning(block, blocker, true);
    ASSERT_EQ(raw->entered.wait(30000), kWaitSignalled);
    EXPECT_FALSE(t.stop(50));  // left running
    EXPECT_EQ(capture.reports.size(), 1u);
  }
  // Neither the thread object nor the caller holds it now: the worker does.
  blocker.reset();
  // Fatal on failure, since the raw pointer used next is valid only while the worker keeps its
  // share.
  ASSERT_FALSE(watch.expired());
  raw->release.set();
  for (int i = 0; i < 30000 && !watch.expired(); ++i) std::this_thread::sleep_for(std::chrono::milliseconds(1));
  EXPECT_TRUE(watch.expired()) << "freed by the worker when it ended";

  // A worker that ends in time is joined, and stop says so.
  auto quick = std::make_shared<std::atomic<int>>(0);
  Thread t;
  t.start_owning(count_call, quick, true);
  wait_until(*quick, 1);
  EXPECT_TRUE(t.stop(30000));
  EXPECT_EQ(quick->load(), 1);
}

TEST(ThreadMT, WorkerSeesTheStopRequest) {
  AssertionCapture capture;
  std::atomic<int> calls{0};
  // The answer depends on the calling thread, and the test's own thread has no stop to see.
  EXPECT_FALSE(ThreadBase::stop_requested());  // not a worker
  Thread t;
  t.start(poll_until_stopped, &calls, false);
  wait_until(calls, 1);
  t.stop(30000);
  EXPECT_EQ(calls.load(), 1);  // the loop ended after the polling call
  EXPECT_TRUE(capture.reports.empty());
}

TEST(ThreadMT, DestructorStopsTheWorker) {
  AssertionCapture capture;
  std::atomic<int> calls{0};
  {
    Thread t;
    t.start(count_and_pause, &calls, false);
    wait_until(calls, 1);
  }
  // Read after the destructor has returned; a worker still looping would raise the counter during
  // the sleep.
  const int after = calls.load();
  std::this_thread::sleep_for(std::chrono::milliseconds(5));
  EXPECT_EQ(calls.load(), after);
  EXPECT_TRUE(capture.reports.empty());
}

TEST(ThreadMT, StartErrorsAreReported) {
  {
    AssertionCapture capture;
    Thread t;
    // A null callback is reported and no worker starts, so the id stays 0.
    t.start(nullptr, nullptr, false);
    ASSERT_EQ(capture.reports.size(), 1u);
    EXPECT_EQ(capture.reports[0].condition, "client_callback != 0");
    EXPECT_EQ(capture.reports[0].file, "src/common/ThreadBase");
    EXPECT_EQ(capture.reports[0].line, 46);
    EXPECT_EQ(t.thread_id(), 0u);
    EXPECT_FALSE(t.is_running());
  }
  {
    AssertionCapture capture;
    Thread t;
    t.start(orphan_loop, nullptr, false);
    const uint32_t first_id = t.thread_id();
    t.start(orphan_loop, nullptr, false);  // still running
    ASSERT_EQ(capture.reports.size(), 1u);
    EXPECT_EQ(capture.reports[0].condition, "m_thread_id == 0");
    EXPECT_EQ(capture.reports[0].line, 45);
    // Starting twice is reported but not refused: the object now holds a new worker under a new
    // id, and the first one is left to run.
    EXPECT_NE(t.thread_id(), first_id);
    EXPECT_TRUE(t.is_running());
    t.stop(30000);
    EXPECT_EQ(capture.reports.size(), 1u);
  }
}

TEST(ThreadMT, ExitEventAllocationFailureLeavesTheThreadIdle) {
  AssertionCapture capture;
  std::atomic<int> calls{0};
  Thread t;
  {
    // Scoped to the start call alone, so that the checks below and the second start can allocate
    // again.
    ScopedAllocFailure fail(0);
    t.start(count_call, &calls, true);
  }
  ASSERT_FALSE(capture.reports.empty());
  // Looks at the last report, as the failed allocation may have caused others before it.
  EXPECT_EQ(capture.reports.back().condition, "0");
  EXPECT_EQ(capture.reports.back().file, "src/common/Thread_win");
  EXPECT_EQ(capture.reports.back().line, 51);
  EXPECT_EQ(t.thread_id(), 0u);
  EXPECT_FALSE(t.is_running());
  const size_t reports = capture.reports.size();
  t.stop(kWaitForever);  // nothing to stop
  EXPECT_EQ(capture.reports.size(), reports);
  // The thread object stays usable.
  t.start(count_call, &calls, true);
  wait_until(calls, 1);
  t.stop(30000);
  EXPECT_EQ(calls.load(), 1);
}

TEST(ThreadMT, NameAndPriority) {
  AssertionCapture capture;
  Thread t;
  t.set_priority(1);  // no worker: nothing to set
  EXPECT_EQ(t.priority(), 0);
  NameProbe probe;
  // The worker waits for named, so it is sure to be alive while its name and priority are set.
  t.start(read_own_name, &probe, true);
  // Linux keeps 16 bytes for a thread name with its terminator, so 15 of these 28 characters
  // survive.
  t.set_name("zgeo-worker-with-a-long-name");
  t.set_priority(-1);
  EXPECT_EQ(t.priority(), -1);
  probe.named.set();
  ASSERT_EQ(probe.done.wait(30000), kWaitSignalled);
  t.stop(30000);
  EXPECT_STREQ(probe.name, "zgeo-worker-wit");  // 15 bytes kept
  EXPECT_TRUE(capture.reports.empty());
}
