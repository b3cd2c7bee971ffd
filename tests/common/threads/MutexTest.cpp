#include "common/threads/Mutex.h"

#include <gtest/gtest.h>

#include <atomic>
#include <thread>
#include <vector>

using namespace zcore;

namespace {

// Counts lock and unlock calls.
struct CountingMutex : MutexBase {
  void lock() override { ++locks; }
  void unlock() override { ++unlocks; }
  int locks = 0;
  int unlocks = 0;
};

}  // namespace

TEST(MutexLock, LocksForItsScope) {
  CountingMutex m;
  {
    MutexLock lock(&m);
    EXPECT_EQ(m.locks, 1);
    EXPECT_EQ(m.unlocks, 0);
  }
  EXPECT_EQ(m.unlocks, 1);
}

TEST(MutexLock, NullMutexDoesNothing) {
  MutexLock lock(nullptr);  // neither construction nor destruction touches it
  SUCCEED();
}

TEST(Mutex, OwnerMayLockAgain) {
  Mutex m;
  m.lock();
  m.lock();
  // Each lock needs its own unlock. With one missing, the thread below could not take the mutex
  // and join() would hang.
  m.unlock();
  m.unlock();
  // Free again: another thread can take it.
  std::atomic<bool> taken{false};
  std::thread other([&] {
    MutexLock lock(&m);
    taken = true;
  });
  other.join();
  EXPECT_TRUE(taken);
}

TEST(MutexMT, ExcludesOtherThreads) {
  Mutex m;
  int counter = 0;  // plain: only the mutex protects it
  constexpr int kThreads = 4;
  constexpr int kRounds = 20000;
  std::vector<std::thread> threads;
  for (int t = 0; t < kThreads; ++t)
    threads.emplace_back([&] {
      for (int i = 0; i < kRounds; ++i) {
        MutexLock lock(&m);
        MutexLock again(&m);  // recursive
        ++counter;
      }
    });
  for (auto& t : threads) t.join();
  // 4 * 20000 = 80000; an increment lost to a race would leave less.
  EXPECT_EQ(counter, kThreads * kRounds);
}

TEST(MutexMT, BlockedWaiterGetsTheLockOnRelease) {
  Mutex m;
  std::atomic<int> stage{0};
  m.lock();
  std::thread waiter([&] {
    stage = 1;
    MutexLock lock(&m);  // passes the try phase, then blocks
    stage = 2;
  });
  while (stage.load() != 1) std::this_thread::yield();
  // The waiter cannot reach stage 2 while this thread holds the mutex, so the check has to come
  // before unlock().
  EXPECT_EQ(stage.load(), 1);
  m.unlock();
  waiter.join();
  EXPECT_EQ(stage.load(), 2);
}

TEST(GlobalMutexMT, SameObjectFromConcurrentCalls) {
  constexpr int kThreads = 8;
  // Sized in advance so that each thread writes its own slot without a lock; the slots are read
  // after the joins.
  std::vector<Mutex*> seen(kThreads);
  // Holds the threads back until all are started, so that their calls overlap.
  std::atomic<bool> go{false};
  std::vector<std::thread> threads;
  for (int t = 0; t < kThreads; ++t)
    threads.emplace_back([&, t] {
      while (!go) std::this_thread::yield();
      seen[t] = &globalMutex();
    });
  go = true;
  for (auto& t : threads) t.join();
  for (Mutex* m : seen) EXPECT_EQ(m, &globalMutex());
  MutexLock lock(&globalMutex());  // usable
}
