// Online legs against the loopback server over a written row of roads: the
// reply written from the leg's own offline route, failed and cancelled
// transfers, busy transaction slots and an abort while the reply is awaited.
#include <gtest/gtest.h>

#include <chrono>
#include <string>
#include <thread>
#include <vector>

#include "fixtures/RouteReplyWriter.h"
#include "mapdata/MapServerRequests.h"
#include "mapdata/online/GHttp_win.h"
#include "mapdata/store/GMapDataManager.h"
#include "routing/networks/NetworkReadBack.h"
#include "routing/nodes/GRouteNode.h"
#include "routing/route/GRouteLeg.h"
#include "routing/route/LegNetworks.h"
#include "support/LoopbackHttpServer.h"

namespace {

using zcore::GRouteLeg;
using zgeo_test::HttpReply;
using zgeo_test::LegRow;
namespace ls = zcore::leg_state;
using Clock = std::chrono::steady_clock;

// Runs online legs against a local server and compares them with an offline leg over the same row
// of roads. offline_reply() calculates that route, turns its records into the server's reply and
// stores its elements and length as the expected result, so it must run before the comparisons.
// The legs advance only through poll(), which sends the request and later takes in the reply;
// poll_online() repeats it under a time limit. Setup needs the server listening and the manager
// open before the host, with its port, can be set.
class OnlineLegLoopbackTestMT : public zgeo_test::WrittenNetworkTest {
 protected:
  void SetUp() override {
    WrittenNetworkTest::SetUp();
    ASSERT_TRUE(server.ok());
    ASSERT_EQ(open(row.net.writer()), zcore::kOk);
    ASSERT_NE(manager->downloader(), nullptr);
    manager->set_map_server_host(("localhost:" + std::to_string(server.port())).c_str());
    manager->set_map_server_timeout_ms(3000);
  }
  // The manager goes first, while the server it talks to is still alive as a member of the
  // fixture.
  void TearDown() override {
    manager.reset();
    WrittenNetworkTest::TearDown();
  }

  std::unique_ptr<GRouteLeg> make_leg(uint32_t mode) {
    auto leg = std::make_unique<GRouteLeg>(manager.get());
    EXPECT_EQ(leg->set_mode(mode), zcore::kOk);
    // The ends lie halfway along a road, at 0.5 and 3.5, so the route begins and finishes with
    // partial elements.
    leg->set_start(LegRow::at(0.5), nullptr, 0, nullptr);
    leg->set_target(LegRow::at(3.5), nullptr);
    return leg;
  }

  // Polls with pauses until done, a failure or the limit.
  static zcore::Status poll_online(GRouteLeg& leg, bool& done, std::chrono::milliseconds limit = std::chrono::seconds(10)) {
    const auto end = Clock::now() + limit;
    done = false;
    zcore::Status s = zcore::kOk;
    while (!done && Clock::now() < end) {
      s = leg.poll(done, 1000);
      if (s != zcore::kOk) break;
      std::this_thread::sleep_for(std::chrono::milliseconds(1));
    }
    // Running out of time also returns kOk, with done still false, so callers have to check both
    // values.
    return s;
  }

  // The reply of the leg's offline route: its records in path order with
  // their speeds.
  std::string offline_reply(bool hex) {
    auto offline = make_leg(0);
    bool done = false;
    EXPECT_EQ(zgeo_test::poll_leg(*offline, done), zcore::kOk);
    zgeo_fixtures::RouteReplyFields f;
    f.hex = hex;
    for (const zcore::ElementId& e : offline->elements()) {
      // The records are searched by id because the reply must follow the path's order, which
      // elements() gives; a negative index means not found.
      const int32_t at = zcore::find_road_element(offline->records(), e);
      EXPECT_GE(at, 0);
      f.elements.push_back(zgeo_fixtures::RouteReplyWriter::element_of(offline->records()[static_cast<uint32_t>(at)]));
    }
    offline_elements.assign(offline->elements().begin(), offline->elements().end());
    offline_length = offline->length_m();
    const zgeo_fixtures::Bytes b = zgeo_fixtures::RouteReplyWriter::write(f);
    // Built from the byte range, since a binary reply may contain zero bytes that would end a C
    // string.
    return std::string(b.begin(), b.end());
  }

  zgeo_test::LoopbackHttpServer server;
  LegRow row;
  std::vector<zcore::ElementId> offline_elements;
  uint32_t offline_length = 0;
};

TEST_F(OnlineLegLoopbackTestMT, ReplyOfTheOfflineRoute) {
  for (bool hex : {true, false}) {
    SCOPED_TRACE(hex ? "hexadecimal" : "binary");
    HttpReply reply;
    reply.body = offline_reply(hex);
    // The manager was given plain "localhost"; the service name goes in front of it, so replies
    // are filed under "route." here and "loc." for locations.
    server.set_reply("route.localhost", "/rt", reply);
    auto leg = make_leg(2);
    bool done = false;
    ASSERT_EQ(poll_online(*leg, done), zcore::kOk);
    ASSERT_TRUE(done);
    EXPECT_EQ(leg->result_code(), 0u);
    EXPECT_FALSE(leg->calculating());
    ASSERT_EQ(leg->elements().size(), offline_elements.size());
    for (size_t i = 0; i < offline_elements.size(); ++i) EXPECT_EQ(leg->elements()[i], offline_elements[i]);
    ASSERT_NE(leg->first_node(), nullptr);
    EXPECT_NEAR(leg->length_m(), offline_length, 2.0);
  }
  const auto requests = server.requests();
  ASSERT_FALSE(requests.empty());
  // rfind with position 0 can match at the start alone, which makes this a prefix test.
  EXPECT_EQ(requests.back().target.rfind("/rt?01", 0), 0u) << requests.back().target;
  EXPECT_EQ(requests.back().target.substr(requests.back().target.size() - 6), "000000");
}

TEST_F(OnlineLegLoopbackTestMT, FailedTransfersEndWithNoRoute) {
  struct Case {
    const char* what;
    HttpReply reply;
  } cases[] = {
      {"404", [] { HttpReply r; r.status = 404; return r; }()},
      {"hang-up", [] { HttpReply r; r.hang_up = true; return r; }()},
      {"cut body", [] {
         HttpReply r;
         r.body = std::string(40, 'A');
         r.cut_after = 10;
         return r;
       }()},
      {"an invalid reply", [] {
         zgeo_fixtures::RouteReplyFields f;
         f.elements.resize(1);
         f.elements[0].id.reset();
         const auto b = zgeo_fixtures::RouteReplyWriter::write(f);
         HttpReply r;
         r.body.assign(b.begin(), b.end());
         return r;
       }()},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.what);
    server.set_reply("route.localhost", "/rt", c.reply);
    auto leg = make_leg(2);
    bool done = false;
    // A failed transfer finishes the leg as well: the error status comes together with done set,
    // so a loop that waits for done alone would miss the failure.
    EXPECT_EQ(poll_online(*leg, done), 6u);
    EXPECT_TRUE(done);
    EXPECT_EQ(leg->result_code(), zcore::kLegNoRoute);
    EXPECT_FALSE(leg->calculating());
    EXPECT_TRUE(leg->records().empty());
  }
}

TEST_F(OnlineLegLoopbackTestMT, BusySlotsKeepTheRequestPending) {
  HttpReply slow;
  slow.delay = std::chrono::milliseconds(300);
  slow.body = "x";
  server.set_reply("loc.localhost", "/lc", slow);
  HttpReply route;
  route.body = offline_reply(true);
  server.set_reply("route.localhost", "/rt", route);

  zcore::GHttp_win* http = manager->downloader();
  // The client receives the addresses of these objects, so the test has to wait for their
  // callbacks before it returns.
  zgeo_test::Completion held[3];
  char url[512];
  ASSERT_EQ(http->build_location_request(url, sizeof url, 10, u"Berlin", nullptr, nullptr, nullptr), 0u);
  // Three delayed location requests occupy the transaction slots, so the leg's first poll finds
  // none free.
  for (auto& c : held) ASSERT_EQ(http->start_request(url, zgeo_test::service_sink(), zgeo_test::Completion::callback, &c), 0u);

  auto leg = make_leg(2);
  bool done = true;
  ASSERT_EQ(leg->poll(done, 1000), zcore::kOk);
  EXPECT_FALSE(done);
  EXPECT_TRUE(leg->calculating());
  // A full client is not an error: the poll returns kOk and the leg remembers that it still has to
  // send, with no transfer of its own under way.
  EXPECT_TRUE(leg->state() & ls::kRequestPending);
  EXPECT_FALSE(leg->state() & (ls::kAwaitingReply | ls::kReplyArrived));
  // The next polls retry it; once a slot frees it goes out and completes.
  ASSERT_EQ(poll_online(*leg, done), zcore::kOk);
  EXPECT_TRUE(done);
  EXPECT_EQ(leg->elements().size(), offline_elements.size());
  // The held requests complete through the client's process calls; the leg
  // may have taken the first freed slot and finished before the others.
  const auto end = Clock::now() + std::chrono::seconds(10);
  auto all_held_done = [&] {
    for (const auto& c : held)
      if (c.calls == 0) return false;
    return true;
  };
  while (!all_held_done() && Clock::now() < end) {
    http->process();
    std::this_thread::sleep_for(std::chrono::milliseconds(1));
  }
  // Exactly one call each catches both a lost completion and a repeated one.
  for (const auto& c : held) EXPECT_EQ(c.calls, 1);
}

TEST_F(OnlineLegLoopbackTestMT, AbortWhileAwaitingCancelsTheTransfer) {
  HttpReply silent;
  // The server stays quiet, so the transfer is still open when the leg is told to stop.
  silent.silent = true;
  server.set_reply("route.localhost", "/rt", silent);
  for (int how = 0; how < 3; ++how) {
    SCOPED_TRACE(how == 0 ? "abort" : how == 1 ? "restart" : "destruction");
    auto leg = make_leg(2);
    bool done = true;
    ASSERT_EQ(leg->poll(done, 1000), zcore::kOk);
    ASSERT_TRUE(leg->state() & ls::kAwaitingReply);
    ASSERT_TRUE(server.wait_for_requests(1, std::chrono::seconds(5)));
    const auto t0 = Clock::now();
    if (how == 0) {
      leg->abort();
      EXPECT_FALSE(leg->calculating());
    } else if (how == 1) {
      leg->set_target(LegRow::at(3.6), nullptr);  // ignored while calculating
      EXPECT_EQ(leg->start(), 4u) << "calculating: the start is refused";
      // The refused start leaves the running calculation untouched, so it still has to be aborted
      // here.
      leg->abort();
    } else {
      leg.reset();
    }
    if (leg) {
      EXPECT_FALSE(leg->state() & (ls::kAwaitingReply | ls::kReplyArrived));
    }
    // The limit equals the transfer timeout from SetUp: stopping must cancel the transfer, not
    // wait for it to expire.
    EXPECT_LT(std::chrono::duration_cast<std::chrono::milliseconds>(Clock::now() - t0).count(), 3000);
    // Checked without a process call in between, so the slot must be free as soon as the abort or
    // destructor returns; otherwise the next pass could find it occupied.
    EXPECT_FALSE(manager->downloader()->any_busy());
  }
}

}  // namespace
