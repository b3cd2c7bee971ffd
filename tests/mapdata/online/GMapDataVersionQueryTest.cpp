/*
 * Runs the data version query against the fixture's own server and checks what an answer changes.
 * A query sends one request, reads tagged values from the reply and hands them to the caller,
 * while an update also puts them into the process record and the downloader's version values.
 * Later requests carry those values as fields, so the tests follow them from reply to request. A
 * query object remembers a complete answer, and the process record outlives a downloader, so cases
 * that must not affect each other start with both renewed.
 */
#include "mapdata/online/GMapDataVersionQuery.h"

#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "mapdata/online/GMapDataVersion.h"
#include "mapdata/MapServerFixture.h"

using namespace zcore;
using namespace std::chrono_literals;
using zgeo_test::Completion;
using zgeo_test::field;
using zgeo_test::HttpReply;
using zgeo_test::MapServerFixture;
using zgeo_test::request_fields;

namespace {

HttpReply version_reply(std::string body) {
  HttpReply r;
  r.body = std::move(body);
  return r;
}

// Tags 40, 41, 42 and 43 with the values 3, 1, 9 and 7, then the end marker.
std::string hex_reply() { return "28040003000000" "29040001000000" "2A040009000000" "2B040007000000" "000000"; }
// The same reply as bytes instead of hexadecimal digits. Each entry is a tag byte, a two-byte
// length and the value, both low byte first: 40, 4 0, 3 0 0 0 is tag 40 with four bytes holding 3.
std::string raw_reply() {
  const unsigned char bytes[] = {40, 4, 0, 3, 0, 0, 0, 41, 4, 0, 1, 0, 0, 0,
                                 42, 4, 0, 9, 0, 0, 0, 43, 4, 0, 7, 0, 0, 0, 0, 0, 0};
  // The length is passed because the reply is full of zero bytes; a string built from the pointer
  // alone would end after the first 4.
  return std::string(reinterpret_cast<const char*>(bytes), sizeof bytes);
}

class DataVersionQueryMT : public MapServerFixture {
 protected:
  // The header fields a later request carries, as the server saw them.
  std::vector<zgeo_test::RequestField> later_request() {
    server.set_reply("loc.localhost", "/lc", version_reply("ok"));
    Completion c;
    // EXPECT rather than ASSERT, since the ASSERT macros return without a value and cannot stand
    // in a function that returns one.
    EXPECT_EQ(start_location(c), GHttp::kStarted);
    EXPECT_TRUE(process_until([&] { return c.calls > 0; }));
    const auto log = server.requests();
    // The log also holds the version request made earlier, so the newest entry is the one to read.
    // An empty log gives no fields instead of a call to back() on an empty vector.
    return log.empty() ? std::vector<zgeo_test::RequestField>{} : request_fields(log.back().target);
  }

  GMapDataVersionQuery query;
};

TEST_F(DataVersionQueryMT, RequestUrlIsTheSpecifiedText) {
  server.set_reply("ver.localhost", "/vt", version_reply(hex_reply()));
  GMapDataVersion answer;
  EXPECT_EQ(query.query_data_version(*http, &answer), 0u);
  const auto log = server.requests();
  ASSERT_EQ(log.size(), 1u);
  EXPECT_EQ(log[0].host, "ver." + host);
  EXPECT_EQ(log[0].target, "/vt?01020004001A04000B0000004804000100000049040002000000000000");
  EXPECT_EQ(answer.values[0], 3u);
  EXPECT_EQ(answer.values[1], 1u);
  EXPECT_EQ(answer.values[2], 9u);
  EXPECT_EQ(answer.values[3], 7u);
  // The reply has no fifth tag, so this value stays 0.
  EXPECT_EQ(answer.values[4], 0u);
  EXPECT_TRUE(query.knows_version());

  // Known now: the next query asks nothing.
  GMapDataVersion again;
  EXPECT_EQ(query.query_data_version(*http, &again), 0u);
  EXPECT_EQ(again, answer);
  EXPECT_EQ(server.requests().size(), 1u);
}

TEST_F(DataVersionQueryMT, AnswerReachesTheProcessAndLaterRequests) {
  struct Case {
    const char* name;
    std::string body;
    int status;
    uint32_t fields[3];       // the request fields afterwards
    GMapDataVersion process;  // the process record afterwards
  } cases[] = {
      {"hexadecimal", hex_reply(), 200, {3, 1, 9}, {{3, 1, 9, 7, 0}}},
      {"raw", raw_reply(), 200, {3, 1, 9}, {{3, 1, 9, 7, 0}}},
      {"without tag 40", "29040001000000" "2A040009000000" "000000", 200, {0, 0, 8}, {{0, 0, 8, 0, 0}}},
      {"garbage", "\x01\xFF\x07garbage", 200, {0, 0, 8}, {{0, 0, 8, 0, 0}}},
      {"not found", "", 404, {0, 0, 8}, {{0, 0, 8, 0, 0}}},
  };
  for (const Case& c : cases) {
    // The process record and the request fields would otherwise still hold the previous case's
    // answer, and a case expecting the fallback 0, 0, 8 could see 3, 1, 9.
    reset_process_state();
    make_downloader();
    HttpReply reply = version_reply(c.body);
    reply.status = c.status;
    server.set_reply("ver.localhost", "/vt", reply);
    GMapDataVersionQuery fresh;
    // The result tells only whether a reply came, not whether it was usable: garbage with status
    // 200 gives 0, while status 404 gives 1.
    EXPECT_EQ(fresh.update_data_version(*http), c.status == 200 ? 0u : 1u) << c.name;
    EXPECT_EQ(process_data_version(), c.process) << c.name;
    // Without tag 40 the whole answer is dropped: the 1 and 9 sent under tags 41 and 42 do not
    // show up, and the third value is 8.
    for (uint32_t i = 0; i < 3; ++i) EXPECT_EQ(http->version_value(i), c.fields[i]) << c.name << " " << i;

    const auto fields = later_request();
    const uint8_t tags[3] = {23, 24, 26};
    for (uint32_t i = 0; i < 3; ++i) {
      const auto* f = field(fields, tags[i]);
      // A value of 0 is not sent as 0; its field is left out of the request.
      if (c.fields[i] == 0) {
        EXPECT_EQ(f, nullptr) << c.name << " tag " << int(tags[i]);
      } else {
        ASSERT_NE(f, nullptr) << c.name << " tag " << int(tags[i]);
        EXPECT_EQ(f->u32(), c.fields[i]) << c.name;
      }
    }
  }
}

TEST_F(DataVersionQueryMT, IncompleteAnswerIsNotRemembered) {
  // Tag 42 is missing: the values are given but asked for again next time.
  server.set_reply("ver.localhost", "/vt", version_reply("28040005000000" "29040006000000" "000000"));
  GMapDataVersion answer;
  EXPECT_EQ(query.query_data_version(*http, &answer), 0u);
  EXPECT_EQ(answer.values[0], 5u);
  EXPECT_EQ(answer.values[1], 6u);
  // A result of 0 does not mean the answer was complete; this is how a caller tells.
  EXPECT_FALSE(query.knows_version());
  GMapDataVersion again;
  EXPECT_EQ(query.query_data_version(*http, &again), 0u);
  EXPECT_EQ(server.requests().size(), 2u);
}

TEST_F(DataVersionQueryMT, StalledServerEndsWithTheTimeOut) {
  HttpReply silent;
  silent.silent = true;
  server.set_reply("ver.localhost", "/vt", silent);
  // Short, so that the silent server costs little test time; the 5000 ms bound below leaves room
  // for a slow machine.
  http->set_timeout_ms(200);
  const auto start = Clock::now();
  EXPECT_EQ(query.update_data_version(*http), 1u);
  EXPECT_LT(ms_since(start), 5000);
  EXPECT_EQ(http->version_value(2), 8u);
  EXPECT_EQ(process_data_version().values[0], 0u);  // no longer unknown
}

// Needs no server, as the values are copied straight into the client and no request is made.
TEST(DataVersion, LoadedRecordIsCopiedIntoTheRequestFields) {
  GHttp_win http(3, nullptr);
  GMapDataVersion loaded;
  loaded.values[0] = 4;
  loaded.values[1] = 5;
  loaded.values[2] = 6;
  apply_data_version(loaded, http);
  EXPECT_EQ(http.version_value(0), 4u);
  EXPECT_EQ(http.version_value(1), 5u);
  EXPECT_EQ(http.version_value(2), 6u);
}

}  // namespace
