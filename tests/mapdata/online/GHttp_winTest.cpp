/*
 * Runs the client against a local server with scripted replies and checks what callbacks, sinks,
 * the tile cache and the server's log show. A test sets a reply for a host and path, starts a
 * request and calls process_until until the outcome is there; refusals, cancel_all and destroying
 * the client report without that loop. Service requests end in a callback, whose calls are
 * counted, while tiles pass through a small queue and leave their outcome as a state in the cache.
 * Three unanswered requests occupy the client, which the tests use to force refusals and waiting.
 */
#include "mapdata/online/GHttp_win.h"

#include <gtest/gtest.h>

#include <chrono>
#include <cstring>
#include <string>
#include <vector>

#include "common/containers/GVector.h"
#include "common/memory/Mem.h"
#include "fixtures/ContainerWriter.h"
#include "mapdata/container/GQNodeRecord.h"
#include "mapdata/MapServerFixture.h"
#include "support/AssertionCapture.h"

using namespace zcore;
using namespace std::chrono_literals;
using zgeo_test::Completion;
using zgeo_test::HttpReply;
using zgeo_test::MapServerFixture;
using zgeo_test::request_fields;
using zgeo_test::service_sink;

namespace {

// With declare_length false the server sends no Content-Length, so the client has to judge the
// reply by the bytes that arrive.
HttpReply reply_of(std::string body, std::string type = "application/x-zgeo", bool declare_length = true) {
  HttpReply r;
  r.body = std::move(body);
  r.content_type = std::move(type);
  r.content_length = declare_length;
  return r;
}

// A tile file of one node: its record (children none) with the packages.
std::string tile_bytes(uint32_t qnr, std::vector<std::pair<uint32_t, std::string>> packages = {}) {
  zgeo_fixtures::QNodeTree tree(qnr);
  for (auto& [id, body] : packages) tree.root().add(id, zgeo_fixtures::Bytes(body.begin(), body.end()));
  const zgeo_fixtures::Bytes bytes = zgeo_fixtures::ContainerWriter::tile(tree);
  return std::string(bytes.begin(), bytes.end());
}

class MapServerClientMT : public MapServerFixture {
 protected:
  // Queues a tile and processes until its download ended: the download
  // state is gone or no longer pending.
  const QblockEntry* download(uint32_t qnr) {
    // The answer is the same for a new tile and for one already known, so it does not tell whether
    // a request goes out. Tests that need to know ask tile_requests_for.
    EXPECT_EQ(http->queue_tile_request(qnr, 255), kNotYetAvailable);
    EXPECT_TRUE(process_until([&] {
      // Looked up anew on each round, because a failed download removes the entry and an older
      // pointer to it could not be relied on.
      const QblockEntry* s = cache.cache.find_state(qnr, QblockEntry::kNodeFile);
      return !s || s->status != kNotYetAvailable;
    }));
    // Null means a failure that may be tried again, kOk a stored tile and kAbsentNode a tile that
    // is given up.
    return cache.cache.find_state(qnr, QblockEntry::kNodeFile);
  }

  // Three service requests that the server never answers.
  void occupy_every_record(Completion (&busy)[3]) {
    HttpReply silent;
    silent.silent = true;
    server.set_reply("loc.localhost", "/lc", silent);
    // The client reports into these objects later, so they must outlive the requests; tests call
    // cancel_all before the array goes out of scope. A failing ASSERT leaves only this helper, and
    // the calling test runs on.
    for (Completion& c : busy) ASSERT_EQ(start_location(c), GHttp::kStarted);
  }

  // Counts by the server's log, not by what the client believes it sent. Only field 22 tells tiles
  // apart, since they share one path.
  size_t tile_requests_for(uint32_t qnr) {
    size_t n = 0;
    for (const auto& r : server.requests()) {
      // With position 0, rfind can match only at the start, which makes this a test for the
      // prefix.
      if (r.target.rfind("/qb?", 0) != 0) continue;
      const auto fields = request_fields(r.target);
      const auto* f = zgeo_test::field(fields, 22);
      if (f && f->u32() == qnr) ++n;
    }
    return n;
  }
};

TEST_F(MapServerClientMT, ServiceReplyReachesItsCallback) {
  const std::string body(20000, 'z');  // more than two chunks
  server.set_reply("loc.localhost", "/lc", reply_of(body));
  Completion c;
  ASSERT_EQ(start_location(c), GHttp::kStarted);
  ASSERT_TRUE(process_until([&] { return c.calls > 0; }));
  EXPECT_EQ(c.calls, 1);
  EXPECT_TRUE(c.success);
  EXPECT_EQ(c.body, body);
  // Counts body bytes only; the reply's header does not add to it.
  EXPECT_EQ(http->bytes_received(), body.size());
  EXPECT_FALSE(http->has_active_transaction());
  // The finished mark outlives the callback and stays until clear_finished takes it away.
  EXPECT_TRUE(http->any_finished());
  http->clear_finished();
  EXPECT_FALSE(http->any_finished());

  const auto log = server.requests();
  ASSERT_EQ(log.size(), 1u);
  EXPECT_EQ(log[0].method, "GET");
  EXPECT_EQ(log[0].host, "loc." + host);
  // The service name reaches the server in the Host header, so the URL is put together again from
  // host and target to compare it with the one requested.
  EXPECT_EQ("http://loc." + host + log[0].target, location_url());
}

TEST_F(MapServerClientMT, ContentTypeAndLengthDecideTheOutcome) {
  // Success needs both an accepted type and at least one byte of body. A missing Content-Length is
  // no failure in itself, so the same type without it succeeds with a body and fails when nothing
  // arrived.
  struct Case {
    const char* type;
    bool declare_length;
    const char* body;
    bool success;
  } cases[] = {
      {"application/x-zgeo", true, "reply", true},
      {"application/x-other", true, "reply", true},
      {"image/jpeg", true, "\xFF\xD8\xFF", true},
      {"application/zip", true, "PK", true},
      {"application/x-zgeo", false, "judged by what arrived", true},
      {"text/html", true, "<html></html>", false},
      {"", true, "no type", false},
      {"application/json", true, "{}", false},
      {"application/x-zgeo", true, "", false},   // Content-Length 0
      {"application/x-zgeo", false, "", false},  // nothing arrived
  };
  for (const Case& k : cases) {
    server.set_reply("loc.localhost", "/lc", reply_of(k.body, k.type, k.declare_length));
    Completion c;
    ASSERT_EQ(start_location(c), GHttp::kStarted);
    ASSERT_TRUE(process_until([&] { return c.calls > 0; })) << k.type;
    EXPECT_EQ(c.calls, 1);
    EXPECT_EQ(c.success, k.success) << k.type << " / " << k.body;
    if (k.success) {
      EXPECT_EQ(c.body, k.body);
    }
    // Holds for the refused types as well: a reply that fails for its type or its empty body
    // leaves no mark in the sink.
    EXPECT_EQ(c.sink_status, 0u);  // a 3-byte reply is a reply like any other
  }
}

TEST_F(MapServerClientMT, NotFoundMarksTheSink) {
  Completion c;  // nothing scripted: the server answers 404
  ASSERT_EQ(start_location(c), GHttp::kStarted);
  ASSERT_TRUE(process_until([&] { return c.calls > 0; }));
  EXPECT_FALSE(c.success);
  EXPECT_EQ(c.sink_status, GHttp_win::kNotFoundStatus);

  HttpReply failure = reply_of("gone");
  failure.status = 500;
  server.set_reply("loc.localhost", "/lc", failure);
  Completion d;
  ASSERT_EQ(start_location(d), GHttp::kStarted);
  ASSERT_TRUE(process_until([&] { return d.calls > 0; }));
  EXPECT_FALSE(d.success);
  // Only the 404 is written into the sink. A 500 fails the request too but leaves the status at 0,
  // so a caller can tell the two apart.
  EXPECT_EQ(d.sink_status, 0u);
}

TEST_F(MapServerClientMT, FourthServiceRequestIsRefusedAtOnce) {
  Completion busy[3];
  occupy_every_record(busy);
  Completion fourth;
  EXPECT_EQ(start_location(fourth), GHttp::kAllBusy);
  EXPECT_EQ(fourth.calls, 1);  // before start_request returned
  EXPECT_FALSE(fourth.success);
  // The sink handed over comes back through the callback even though no transfer began.
  EXPECT_TRUE(fourth.had_sink);
  for (const Completion& c : busy) EXPECT_EQ(c.calls, 0);

  // Waits until all three have reached the server, so that cancel_all meets requests really in
  // flight and not ones still about to be sent.
  ASSERT_TRUE(server.wait_for_requests(3, 5s));
  http->cancel_all();
  for (const Completion& c : busy) {
    EXPECT_EQ(c.calls, 1);
    EXPECT_FALSE(c.success);
  }
  EXPECT_FALSE(http->any_busy());
  EXPECT_FALSE(http->has_active_transaction());
}

TEST_F(MapServerClientMT, BusySlotRefusesWith6) {
  HttpReply silent;
  silent.silent = true;
  server.set_reply("loc.localhost", "/lc", silent);
  Completion first;
  ASSERT_EQ(start_location(first), GHttp::kStarted);
  EXPECT_EQ(http->slot_state(0), GHttp_win::kQueued);

  // Record 1 filled by hand and sent to slot 0, which is busy.
  GHttp::Transaction* t = http->record(1);
  Completion second;
  std::strcpy(t->url, location_url().c_str());
  t->sink = service_sink();
  t->callback = Completion::callback;
  t->context = &second;
  // Calling start directly goes past the search for a free slot, which would have avoided slot 0.
  EXPECT_EQ(http->start(0, t), GHttp::kRefused);
  EXPECT_EQ(second.calls, 1);
  EXPECT_FALSE(second.success);
  EXPECT_EQ(t->sink, nullptr);  // the record is free again

  // A slot that does not exist refuses the same way.
  Completion third;
  // The refusal before this emptied the record's sink, so it needs a new one for the next attempt.
  t->sink = service_sink();
  t->context = &third;
  t->callback = Completion::callback;
  EXPECT_EQ(http->start(7, t), GHttp::kRefused);
  EXPECT_EQ(third.calls, 1);

  // A record that a slot carries is not started a second time.
  EXPECT_EQ(http->start(1, http->record(0)), GHttp::kRefused);
  // This refusal must stay silent: record 0 still belongs to the running request, and failing it
  // here would report that request too early and then a second time from cancel_all.
  EXPECT_EQ(first.calls, 0);
  http->cancel_all();
  EXPECT_EQ(first.calls, 1);
}

TEST_F(MapServerClientMT, UnusableRequestsAreRefused) {
  server.set_reply("loc.localhost", "/lc", reply_of("fine"));
  Completion too_long;
  // Adding kUrlBytes characters to a valid URL exceeds the limit whatever the length of the host
  // and port.
  const std::string url = location_url() + std::string(GHttp::kUrlBytes, 'A');
  EXPECT_EQ(http->start_request(url.c_str(), service_sink(), Completion::callback, &too_long), GHttp::kRefused);
  EXPECT_EQ(too_long.calls, 1);
  EXPECT_FALSE(too_long.success);

  Completion no_sink;
  // With no sink the callback still comes, with a failure and a null sink, so a caller waiting for
  // it is not left hanging.
  EXPECT_EQ(http->start_request(location_url().c_str(), nullptr, Completion::callback, &no_sink), GHttp::kRefused);
  EXPECT_EQ(no_sink.calls, 1);
  EXPECT_FALSE(no_sink.had_sink);

  // A worker that cannot be made: the request fails at once, not never.
  Completion no_worker;
  {
    zgeo_test::AssertionCapture reports;
    // The URL and the sink are made before the failure is switched on. Otherwise the test's own
    // allocations could fail in place of the client's.
    const std::string u = location_url();
    GMemQNodeFile* sink = service_sink();
    ScopedAllocFailure fail(0);
    EXPECT_EQ(http->start_request(u.c_str(), sink, Completion::callback, &no_worker), GHttp::kRefused);
    EXPECT_FALSE(reports.reports.empty());
  }
  EXPECT_EQ(no_worker.calls, 1);
  EXPECT_FALSE(no_worker.success);
  EXPECT_FALSE(http->has_active_transaction());
  // None of the three refused requests got as far as the server.
  EXPECT_TRUE(server.requests().empty());

  // The same client must work once memory is available again: the failed attempt may leave neither
  // a record nor a slot occupied.
  Completion fine;
  ASSERT_EQ(start_location(fine), GHttp::kStarted);
  ASSERT_TRUE(process_until([&] { return fine.calls > 0; }));
  EXPECT_TRUE(fine.success);
}

TEST_F(MapServerClientMT, CancelAllDuringASlowReplyFailsItWithinFiveSeconds) {
  HttpReply slow = reply_of(std::string(4000, 's'));
  slow.chunk_bytes = 10;
  slow.chunk_pause = 200ms;  // 80 s for the whole body
  server.set_reply("loc.localhost", "/lc", slow);
  // At 60 seconds the timeout cannot be what ends the transfer within the five seconds checked
  // below, so only cancel_all can.
  http->set_timeout_ms(60000);
  Completion c;
  ASSERT_EQ(start_location(c), GHttp::kStarted);
  ASSERT_TRUE(process_until([&] { return http->any_busy(); }));  // the body is being read
  const auto start = Clock::now();
  http->cancel_all();
  EXPECT_LT(ms_since(start), 5000);
  EXPECT_EQ(c.calls, 1);
  EXPECT_FALSE(c.success);
  // Idle as soon as cancel_all returns, so the next request can start without another round of
  // processing.
  EXPECT_EQ(http->slot_state(0), GHttp_win::kIdle);

  // The slot works again afterwards.
  server.set_reply("loc.localhost", "/lc", reply_of("again"));
  Completion d;
  ASSERT_EQ(start_location(d), GHttp::kStarted);
  ASSERT_TRUE(process_until([&] { return d.calls > 0; }));
  EXPECT_TRUE(d.success);
  EXPECT_EQ(d.body, "again");
}

TEST_F(MapServerClientMT, FaultyServersFailWithoutHanging) {
  // The silent and the stalled server neither answer nor close, so only the timeout ends those
  // two. At 300 ms they stay far below the five-second limit.
  http->set_timeout_ms(300);
  HttpReply hang_up;
  hang_up.hang_up = true;
  HttpReply error = reply_of("error");
  error.status = 500;
  HttpReply silent;
  silent.silent = true;
  HttpReply cut = reply_of(std::string(1000, 'c'));
  cut.cut_after = 100;  // then close
  // Sends the same 100 of 1000 bytes, but then keeps the connection open instead of closing it.
  HttpReply stall = cut;
  stall.cut = HttpReply::Cut::kStall;
  HttpReply garbage;
  // The explicit length of 16 keeps the two zero bytes at the end; without it the string would
  // stop before them.
  garbage.raw = std::string("\x01\x02garbage\xFF\r\n\r\n\x00\x00", 16);
  HttpReply bad_head;
  bad_head.raw = "HTTP/1.1 abc\r\nContent-Type: application/x-a\r\n\r\nbody";
  HttpReply short_body;
  // Declares 100 bytes and sends 5. The type is acceptable and a body did arrive, so only the
  // comparison with the declared length can fail it.
  short_body.raw = "HTTP/1.1 200 OK\r\nContent-Type: application/x-a\r\nContent-Length: 100\r\n\r\nshort";
  HttpReply headers_only;
  headers_only.raw = "HTTP/1.1 200 OK\r\nContent-Type: application/x-a\r\nContent-Len";
  const std::pair<const char*, HttpReply> cases[] = {
      {"hang up", hang_up},     {"500", error},          {"silent", silent},
      {"cut", cut},             {"stall", stall},        {"garbage", garbage},
      {"bad status", bad_head}, {"short", short_body},   {"cut head", headers_only},
  };
  // All nine cases use one client with three records. A failure that did not give its record back
  // would make a later start answer kAllBusy and stop the test at the ASSERT.
  for (const auto& [name, reply] : cases) {
    server.set_reply("loc.localhost", "/lc", reply);
    Completion c;
    const auto start = Clock::now();
    ASSERT_EQ(start_location(c), GHttp::kStarted) << name;
    ASSERT_TRUE(process_until([&] { return c.calls > 0; }, 10s)) << name;
    EXPECT_FALSE(c.success) << name;
    EXPECT_LT(ms_since(start), 5000) << name;
  }
}

TEST_F(MapServerClientMT, DestroyingTheDownloaderFailsWhatIsInFlight) {
  HttpReply silent;
  silent.silent = true;
  server.set_reply("loc.localhost", "/lc", silent);
  Completion c[2];
  ASSERT_EQ(start_location(c[0]), GHttp::kStarted);
  ASSERT_EQ(start_location(c[1]), GHttp::kStarted);
  ASSERT_TRUE(server.wait_for_requests(2, 5s));
  const auto start = Clock::now();
  // The destructor has to end both transfers and call both callbacks before it returns; there is
  // no client left afterwards that could do it.
  http.reset();
  EXPECT_LT(ms_since(start), 5000);
  for (const Completion& k : c) {
    EXPECT_EQ(k.calls, 1);
    EXPECT_FALSE(k.success);
  }
}

TEST_F(MapServerClientMT, SynchronousGets) {
  const std::string body(20000, 'b');
  server.set_reply("ver.localhost", "/vt", reply_of(body));
  HttpReply cut = reply_of(std::string(30000, 'c'));
  cut.cut_after = 10000;
  server.set_reply("ver.localhost", "/cut", cut);
  // An empty reply counts as a failure here too, as it does for requests with a callback.
  server.set_reply("ver.localhost", "/empty", reply_of(""));
  const std::string base = "http://ver." + host;

  GMemQNodeFile sink(1, nullptr, false);
  EXPECT_EQ(http->get_sync((base + "/vt").c_str(), &sink), 0u);
  EXPECT_EQ(std::string(reinterpret_cast<const char*>(sink.data()), sink.byte_size()), body);
  GVector<uint8_t> buffer;
  buffer.push_back(9);  // emptied first
  EXPECT_EQ(http->get_sync_to_buffer((base + "/vt").c_str(), buffer), 0u);
  EXPECT_EQ(std::string(buffer.begin(), buffer.end()), body);

  // A body that ends at 10000 of 30000 declared bytes, a path the server answers with 404 and an
  // empty body all give the same result, 1. Both forms of the call are tried on each.
  const struct {
    const char* path;
  } failures[] = {{"/cut"}, {"/missing"}, {"/empty"}};
  for (const auto& f : failures) {
    const auto start = Clock::now();
    GMemQNodeFile other(2, nullptr, false);
    EXPECT_EQ(http->get_sync((base + f.path).c_str(), &other), 1u) << f.path;
    EXPECT_EQ(http->get_sync_to_buffer((base + f.path).c_str(), buffer), 1u) << f.path;
    EXPECT_LT(ms_since(start), 5000) << f.path;
  }
  // A text that is no URL is reported by the return value like a failed transfer.
  EXPECT_EQ(http->get_sync("not a url", &sink), 1u);
}

// --- Tiles -------------------------------------------------------------------

TEST_F(MapServerClientMT, TileBecomesANodeRecord) {
  const uint32_t qnr = 0x1A2B;
  // Two packages, so the record has contents to be parsed and the byte count below is that of a
  // whole file.
  const std::string tile = tile_bytes(qnr, {{53, "segments"}, {82, "countries"}});
  server.set_reply("map.localhost", "/qb", reply_of(tile));
  const QblockEntry* state = download(qnr);
  ASSERT_NE(state, nullptr);
  EXPECT_EQ(state->status, kOk);
  EXPECT_EQ(state->bytes, tile.size());
  // The state tells how the download went, and the record is the parsed node. Both are checked
  // because a tile can have a state and no record, as a failed one does.
  EXPECT_NE(cache.cache.find_record(qnr, GDiskCache::kOnlineSource), nullptr);
  EXPECT_EQ(tile_requests_for(qnr), 1u);
  // Known now: queueing it again asks for nothing.
  EXPECT_EQ(http->queue_tile_request(qnr, 255), kNotYetAvailable);
  // The condition is never true, so this simply runs the client for 100 ms, time enough for an
  // unwanted second request to reach the server's log.
  process_until([] { return false; }, 100ms);
  EXPECT_EQ(tile_requests_for(qnr), 1u);
}

TEST_F(MapServerClientMT, GenuineTwoByteTileIsAccepted) {
  const uint32_t qnr = 0x4321;
  const std::string tile = tile_bytes(qnr);  // a record with no packages and no children
  // Pins the size at the shortest valid tile. A check for a minimum length must let two bytes
  // pass, while the one-byte reply in the test for failed tiles has to fail.
  ASSERT_EQ(tile.size(), 2u);
  server.set_reply("map.localhost", "/qb", reply_of(tile));
  const QblockEntry* state = download(qnr);
  ASSERT_NE(state, nullptr);
  EXPECT_EQ(state->status, kOk);
  EXPECT_EQ(state->bytes, 2u);
  EXPECT_NE(cache.cache.find_record(qnr, GDiskCache::kOnlineSource), nullptr);
}

TEST_F(MapServerClientMT, TileWithoutContentLengthIsJudgedByTheBytesReceived) {
  const uint32_t qnr = 0x5555;
  // Long enough to arrive in several pieces, so without a declared length the client must go on
  // reading until the server closes.
  const std::string tile = tile_bytes(qnr, {{60, std::string(30000, 'r')}});
  server.set_reply("map.localhost", "/qb", reply_of(tile, "application/x-zgeo", false));
  const QblockEntry* state = download(qnr);
  ASSERT_NE(state, nullptr);
  EXPECT_EQ(state->status, kOk);
  EXPECT_EQ(state->bytes, tile.size());
  EXPECT_NE(cache.cache.find_record(qnr, GDiskCache::kOnlineSource), nullptr);
}

TEST_F(MapServerClientMT, FailedTileIsAskedForAgain) {
  const uint32_t qnr = 0x777;
  HttpReply cut = reply_of(tile_bytes(qnr, {{53, std::string(5000, 'x')}}));
  cut.cut_after = 1000;  // shorter than declared
  HttpReply one_byte = reply_of("\x01");
  HttpReply html = reply_of(tile_bytes(qnr), "text/html");
  // Three failures in a row on one tile still leave it open to another try, unlike three complete
  // replies that cannot be parsed, which mark it as absent.
  for (const HttpReply& reply : {cut, one_byte, html}) {
    server.set_reply("map.localhost", "/qb", reply);
    const size_t before = tile_requests_for(qnr);
    EXPECT_EQ(download(qnr), nullptr);  // no trace: the next lookup queues it again
    EXPECT_EQ(cache.cache.find_record(qnr, GDiskCache::kOnlineSource), nullptr);
    // Exactly one request per download: the client does not repeat a failed tile by itself but
    // waits until it is queued again.
    EXPECT_EQ(tile_requests_for(qnr), before + 1);
  }
}

TEST_F(MapServerClientMT, TileThatIsNoNodeRecordIsMarkedFailedOnItsThirdReply) {
  const uint32_t qnr = 0x888;
  server.set_reply("map.localhost", "/qb", reply_of(std::string(200, '\xFF')));
  // The first two unparsable replies leave no trace: asked for again.
  for (size_t i = 1; i < GHttp::kMaxUnparsableReplies; ++i) {
    EXPECT_EQ(download(qnr), nullptr) << i;
    EXPECT_EQ(tile_requests_for(qnr), i);
  }
  const QblockEntry* state = download(qnr);
  ASSERT_NE(state, nullptr);
  // The tile now has a lasting state. That state is what keeps the queueing below from sending a
  // fourth request.
  EXPECT_EQ(state->status, kAbsentNode);
  EXPECT_EQ(cache.cache.find_record(qnr, GDiskCache::kOnlineSource), nullptr);
  EXPECT_EQ(http->queue_tile_request(qnr, 255), kNotYetAvailable);
  process_until([] { return false; }, 100ms);
  EXPECT_EQ(tile_requests_for(qnr), 3u) << "failed until the client goes";
}

TEST_F(MapServerClientMT, AGoodReplyClearsTheCountOfUnparsableOnes) {
  const uint32_t qnr = 0x889;
  server.set_reply("map.localhost", "/qb", reply_of(std::string(200, '\xFF')));
  // Two bad replies, one fewer than it takes to mark the tile as absent.
  EXPECT_EQ(download(qnr), nullptr);
  EXPECT_EQ(download(qnr), nullptr);
  server.set_reply("map.localhost", "/qb", reply_of(tile_bytes(qnr)));
  const QblockEntry* state = download(qnr);
  ASSERT_NE(state, nullptr);
  EXPECT_EQ(state->status, kOk);
  // Asked for again later, garbage starts a fresh count.
  cache.cache.remove_state(qnr, QblockEntry::kNodeFile);
  server.set_reply("map.localhost", "/qb", reply_of(std::string(200, '\xFF')));
  // If the two replies from the start still counted, this one would be the third and would leave a
  // state with kAbsentNode instead of none.
  EXPECT_EQ(download(qnr), nullptr);
  EXPECT_EQ(download(qnr), nullptr) << "two more unparsable replies are retried";
}

TEST_F(MapServerClientMT, OnlyTheTwoNewestTileRequestsWait) {
  Completion busy[3];
  // With no record free, the tiles below cannot start and have to stay in the queue.
  occupy_every_record(busy);

  const uint32_t tiles[] = {0x101, 0x102, 0x103};
  for (uint32_t q : tiles) EXPECT_EQ(http->queue_tile_request(q, 255), kNotYetAvailable);
  // The queue holds two. The third tile pushes out the oldest, 0x101, and its pending state goes
  // with it; a state left behind would look like a download that never ends.
  EXPECT_EQ(http->queued_tile_count(), 2u);
  EXPECT_EQ(cache.cache.find_state(0x101, QblockEntry::kNodeFile), nullptr);
  ASSERT_NE(cache.cache.find_state(0x102, QblockEntry::kNodeFile), nullptr);
  ASSERT_NE(cache.cache.find_state(0x103, QblockEntry::kNodeFile), nullptr);
  EXPECT_EQ(cache.cache.find_state(0x103, QblockEntry::kNodeFile)->status, kNotYetAvailable);

  // Once records are free the waiting ones start, one per process().
  server.set_reply("map.localhost", "/qb", reply_of(tile_bytes(0x102)));
  // Fails the three service requests and frees their records, but leaves the queue alone: the two
  // waiting tiles are still requested afterwards.
  http->cancel_all();
  // An empty queue is not enough, since a tile just taken from it is still being transferred;
  // waiting for both lets the last request show up in the log.
  ASSERT_TRUE(process_until([&] { return http->queued_tile_count() == 0 && !http->has_active_transaction(); }));
  EXPECT_EQ(tile_requests_for(0x101), 0u);
  EXPECT_EQ(tile_requests_for(0x102), 1u);
  EXPECT_EQ(tile_requests_for(0x103), 1u);
}

TEST_F(MapServerClientMT, TransferLogIsStoredInTheCacheRoot) {
  const uint32_t qnr = 0xABC;
  server.set_reply("map.localhost", "/qb", reply_of(tile_bytes(qnr)));
  ASSERT_NE(download(qnr), nullptr);
  // The file is looked for only after the client is gone, so whatever the client still writes
  // while it is destroyed is included.
  http.reset();
  ASSERT_TRUE(cache.exists("ffffffff.cdt"));
  const std::vector<uint8_t> bytes = cache.get("ffffffff.cdt");
  const std::string log(bytes.begin(), bytes.end());
  // The qnr is written in lower-case hex without a prefix: 0xABC appears as abc.
  EXPECT_EQ(log.rfind("Requesting Qnr: abc, ", 0), 0u) << log;
  EXPECT_NE(log.find("\nComplete Req Qnr: abc, "), std::string::npos) << log;
  EXPECT_NE(log.find(", trans: 1\n\n"), std::string::npos) << log;
}

}  // namespace
