// The slots' workers under faults the single-thread tests do not reach: a
// name lookup slower than the stop time-out, workers left running after a
// stop, replies without bounds, requesters that go first, refusals raised
// on other threads.
#include <gtest/gtest.h>

#include <chrono>
#include <string>
#include <thread>

#include "common/threads/Mutex.h"
#include "common/threads/MutexLock.h"
#include "fixtures/ContainerWriter.h"
#include "mapdata/MapServerFixture.h"
#include "mapdata/online/GHttp_win.h"
#include "support/AssertionCapture.h"
#include "support/SlowResolver.h"

using namespace zcore;
using namespace std::chrono_literals;
using zgeo_test::Completion;
using zgeo_test::HttpReply;
using zgeo_test::MapServerFixture;
using zgeo_test::ScopedSlowName;
using zgeo_test::service_sink;

namespace {

HttpReply reply_of(std::string body, bool declare_length = true) {
  HttpReply r;
  r.body = std::move(body);
  r.content_length = declare_length;
  return r;
}

std::string tile_bytes(uint32_t qnr, size_t package_bytes) {
  zgeo_fixtures::QNodeTree tree(qnr);
  tree.root().add(53, zgeo_fixtures::Bytes(package_bytes, 0x5A));
  const zgeo_fixtures::Bytes bytes = zgeo_fixtures::ContainerWriter::tile(tree);
  return std::string(bytes.begin(), bytes.end());
}

class SlotWorkerMT : public MapServerFixture {
 protected:
  // Waits (bounded) until every slot work of the process is gone: workers
  // left running have ended and freed theirs.
  static bool slot_works_gone() {
    const auto end = Clock::now() + 10s;
    while (GHttp_win::live_slot_works() != 0) {
      if (Clock::now() >= end) return false;
      std::this_thread::sleep_for(5ms);
    }
    return true;
  }
  static bool wait_for_lookups(int n) {
    const auto end = Clock::now() + 10s;
    while (zgeo_test::slow_lookups_started() < n) {
      if (Clock::now() >= end) return false;
      std::this_thread::sleep_for(1ms);
    }
    return true;
  }
  void aim_at_slow_name() { http->set_host(("slow.test:" + std::to_string(server.port())).c_str()); }
};

TEST_F(SlotWorkerMT, StartCancelStartDeleteDuringASlowNameLookup) {
  ScopedSlowName slow("slow.test", 12s);
  aim_at_slow_name();
  Completion first;
  ASSERT_EQ(start_location(first), GHttp::kStarted);
  ASSERT_TRUE(wait_for_lookups(1));
  const auto cancel = Clock::now();
  http->cancel_all();
  // The cancel reaches the lookup: nobody waits for it, nothing is detached.
  EXPECT_LT(ms_since(cancel), static_cast<int64_t>(GHttp_win::kStopTimeoutMs));
  EXPECT_EQ(first.calls, 1);
  EXPECT_FALSE(first.success);

  Completion second;
  ASSERT_EQ(start_location(second), GHttp::kStarted);
  ASSERT_TRUE(wait_for_lookups(2));
  const auto shutdown = Clock::now();
  http.reset();
  EXPECT_LT(ms_since(shutdown), static_cast<int64_t>(GHttp_win::kStopTimeoutMs));
  EXPECT_EQ(second.calls, 1);
  EXPECT_FALSE(second.success);
  EXPECT_TRUE(slot_works_gone());
  EXPECT_TRUE(server.requests().empty());
}

TEST_F(SlotWorkerMT, AWorkerLeftRunningOwnsWhatItUses) {
  zgeo_test::AssertionCapture reports;  // each stop time-out is reported
  // Lookups that outlast the test: the workers are in them when stopped.
  ScopedSlowName slow("slow.test", 30s);
  http->set_stop_timeout_ms(0);
  aim_at_slow_name();
  Completion first;
  ASSERT_EQ(start_location(first), GHttp::kStarted);
  ASSERT_TRUE(wait_for_lookups(1));
  // The worker is left in its lookup; the record, its sink (freed by the
  // callback) and the slot go on without it.
  http->cancel_all();
  EXPECT_EQ(first.calls, 1);
  EXPECT_FALSE(reports.reports.empty());

  // The slot works again, with a worker of its own.
  http->set_host(host.c_str());
  server.set_reply("loc.localhost", "/lc", reply_of("again"));
  Completion second;
  ASSERT_EQ(start_location(second), GHttp::kStarted);
  ASSERT_TRUE(process_until([&] { return second.calls > 0; }));
  EXPECT_TRUE(second.success);
  EXPECT_EQ(second.body, "again");

  aim_at_slow_name();
  Completion third;
  ASSERT_EQ(start_location(third), GHttp::kStarted);
  ASSERT_TRUE(wait_for_lookups(2));
  http.reset();  // leaves that worker running too
  EXPECT_EQ(third.calls, 1);
  EXPECT_TRUE(slot_works_gone());
}

TEST_F(SlotWorkerMT, RepliesOverTheByteCapFailAndStoreNothing) {
  constexpr uint64_t kCap = 1000;
  http->set_max_reply_bytes(kCap);
  HttpReply chunked;
  chunked.raw =
      "HTTP/1.1 200 OK\r\nContent-Type: application/x-zgeo\r\nTransfer-Encoding: chunked\r\n\r\n" +
      std::string("258\r\n") + std::string(600, 'a') + "\r\n258\r\n" + std::string(600, 'b') + "\r\n0\r\n\r\n";
  HttpReply small_chunked = chunked;
  small_chunked.raw = "HTTP/1.1 200 OK\r\nContent-Type: application/x-zgeo\r\nTransfer-Encoding: chunked\r\n\r\n" +
                      std::string("1f4\r\n") + std::string(500, 'c') + "\r\n0\r\n\r\n";
  const struct Case {
    const char* name;
    HttpReply reply;
    bool success;
  } cases[] = {
      {"declared over the cap", reply_of(std::string(kCap + 1, 'd')), false},
      {"undeclared over the cap", reply_of(std::string(kCap + 1, 'u'), false), false},
      {"chunked over the cap", chunked, false},
      {"declared at the cap", reply_of(std::string(kCap, 'k')), true},
      {"undeclared at the cap", reply_of(std::string(kCap, 'k'), false), true},
      {"chunked under the cap", small_chunked, true},
  };
  for (const Case& k : cases) {
    server.set_reply("loc.localhost", "/lc", k.reply);
    Completion c;
    ASSERT_EQ(start_location(c), GHttp::kStarted) << k.name;
    ASSERT_TRUE(process_until([&] { return c.calls > 0; })) << k.name;
    EXPECT_EQ(c.success, k.success) << k.name;
    if (!k.success) {
      EXPECT_TRUE(c.body.empty()) << k.name;
    }
  }

  // A tile over the cap leaves no record, no file and no download state.
  const uint32_t qnr = 0x1234;
  server.set_reply("map.localhost", "/qb", reply_of(tile_bytes(qnr, 2000), false));
  EXPECT_EQ(http->queue_tile_request(qnr, 255), kNotYetAvailable);
  ASSERT_TRUE(process_until([&] { return !cache.cache.find_state(qnr, QblockEntry::kNodeFile); }));
  EXPECT_EQ(cache.cache.find_record(qnr, GDiskCache::kOnlineSource), nullptr);
  http.reset();
  EXPECT_FALSE(cache.exists("4/3/1234.cdt"));

  // The version reply is bounded by the same cap.
  make_downloader();
  http->set_max_reply_bytes(kCap);
  server.set_reply("ver.localhost", "/vt", reply_of(std::string(kCap + 1, 'v'), false));
  GMemQNodeFile sink(1, nullptr, false);
  EXPECT_EQ(http->get_sync(("http://ver." + host + "/vt").c_str(), &sink), 1u);
  EXPECT_LE(sink.byte_size(), kCap);
}

TEST_F(SlotWorkerMT, AReplyTrickledInFailsAtTheTotalLimit) {
  HttpReply trickle = reply_of(std::string(400, 't'));
  trickle.chunk_bytes = 1;
  trickle.chunk_pause = 50ms;  // 20 s for the whole body, never silent for long
  server.set_reply("loc.localhost", "/lc", trickle);
  http->set_timeout_ms(2000);
  http->set_total_limit_ms(600);
  Completion c;
  const auto start = Clock::now();
  ASSERT_EQ(start_location(c), GHttp::kStarted);
  ASSERT_TRUE(process_until([&] { return c.calls > 0; }));
  EXPECT_FALSE(c.success);
  EXPECT_LT(ms_since(start), 5000);

  // Under the limit the same reply arrives.
  trickle.body = std::string(4, 't');
  server.set_reply("loc.localhost", "/lc", trickle);
  Completion d;
  ASSERT_EQ(start_location(d), GHttp::kStarted);
  ASSERT_TRUE(process_until([&] { return d.calls > 0; }));
  EXPECT_TRUE(d.success);
  EXPECT_EQ(d.body, "tttt");
}

TEST_F(SlotWorkerMT, ASlotKeepsItsConnectionBetweenRequests) {
  server.set_keep_alive(true);
  server.set_reply("loc.localhost", "/lc", reply_of("kept"));
  for (int i = 0; i < 4; ++i) {
    Completion c;
    ASSERT_EQ(start_location(c), GHttp::kStarted);
    ASSERT_TRUE(process_until([&] { return c.calls > 0; }));
    EXPECT_TRUE(c.success);
    EXPECT_EQ(c.body, "kept");
  }
  EXPECT_EQ(server.requests().size(), 4u);
  EXPECT_EQ(server.connection_count(), 1u);

  // A server that closes after each reply: the open connection carries one
  // more request, then each request needs a new one.
  server.set_keep_alive(false);
  for (int i = 0; i < 3; ++i) {
    Completion c;
    ASSERT_EQ(start_location(c), GHttp::kStarted);
    ASSERT_TRUE(process_until([&] { return c.calls > 0; }));
    EXPECT_TRUE(c.success);
  }
  EXPECT_EQ(server.connection_count(), 3u);
}

TEST_F(SlotWorkerMT, CancelRequestsDropsARequesterWithoutCallingIt) {
  HttpReply silent;
  silent.silent = true;
  server.set_reply("loc.localhost", "/lc", silent);
  Completion stays;
  ASSERT_EQ(start_location(stays), GHttp::kStarted);
  auto* gone = new Completion;  // a requester that is deleted mid-request
  GMemQNodeFile* sink = service_sink();
  ASSERT_EQ(http->start_request(location_url().c_str(), sink, Completion::callback, gone), GHttp::kStarted);
  ASSERT_TRUE(server.wait_for_requests(2, 5s));
  http->cancel_requests(gone);
  http->cancel_requests(nullptr);  // drops nothing
  sink->close();  // the requester's own
  delete sink;
  delete gone;
  EXPECT_TRUE(http->has_active_transaction());  // the other one goes on
  process_until([] { return false; }, 100ms);

  // Its record and slot serve the next request.
  server.set_reply("loc.localhost", "/lc", reply_of("next"));
  Completion next;
  ASSERT_EQ(start_location(next), GHttp::kStarted);
  ASSERT_TRUE(process_until([&] { return next.calls > 0; }));
  EXPECT_TRUE(next.success);
  EXPECT_EQ(stays.calls, 0);
  http.reset();  // the dropped request gets no call at shutdown either
  EXPECT_EQ(stays.calls, 1);
  EXPECT_FALSE(stays.success);
}

// A refusal raised on another thread calls back with no lock of the client
// held, so a callback that takes the manager's lookup mutex never meets the
// host thread holding that mutex while it queues a tile (which takes the
// client's queue mutex): no lock-order inversion, no deadlock.
TEST_F(SlotWorkerMT, ARefusalFromAnotherThreadHoldsNoLockOfTheClient) {
  HttpReply silent;
  silent.silent = true;
  server.set_reply("loc.localhost", "/lc", silent);
  Completion busy[3];
  for (Completion& c : busy) ASSERT_EQ(start_location(c), GHttp::kStarted);

  Mutex lookup;
  struct Refused {
    Mutex* lookup;
    int calls = 0;
    static void callback(void* context, bool success, GMemQNodeFile* sink) {
      auto* r = static_cast<Refused*>(context);
      MutexLock lock(r->lookup);
      EXPECT_FALSE(success);
      ++r->calls;
      sink->close();
      delete sink;
    }
  } refused{&lookup};
  const std::string url = location_url();
  std::thread finder([&] {
    for (int i = 0; i < 200; ++i)
      EXPECT_EQ(http->start_request(url.c_str(), service_sink(), Refused::callback, &refused), GHttp::kAllBusy);
  });
  for (uint32_t i = 0; i < 200; ++i) {
    MutexLock lock(&lookup);
    http->queue_tile_request(0x2000 + i, 255);
  }
  finder.join();
  EXPECT_EQ(refused.calls, 200);
  http.reset();  // while the busy requesters are still there
  for (const Completion& c : busy) EXPECT_EQ(c.calls, 1);
}

}  // namespace
