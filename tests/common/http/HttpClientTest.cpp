/*
 * Runs the HTTP client against a server on the loopback interface and checks results, mapped
 * statuses, headers, body reading, time-outs, cancelling and ownership. A typical test registers a
 * reply for a host and path, sends a request, takes the response out of the client and drains it
 * in chunks. The server's request log shows what was really sent, which matters where a request
 * must not go out. Failures before or in the headers appear in the request's result, while those
 * in the body appear only when it is read. Time-outs are shortened where a test has to wait for
 * one.
 */
#include "common/http/HttpClient.h"

#include <gtest/gtest.h>
#include <netinet/in.h>
#include <sys/socket.h>
#include <unistd.h>

#include <atomic>
#include <cctype>
#include <chrono>
#include <string>
#include <thread>
#include <vector>

#include "common/http/HttpResponse.h"
#include "common/http/HttpTransfer.h"
#include "common/memory/Mem.h"
#include "support/AssertionCapture.h"
#include "support/LoopbackHttpServer.h"

using namespace zcore;
using namespace std::chrono_literals;
using zgeo_test::HttpReply;
using zgeo_test::LoopbackHttpServer;

namespace {

using Clock = std::chrono::steady_clock;

// The shifted term matters: i * 31 alone repeats every 256 bytes, so a lost or doubled block could
// go unnoticed. With it, byte 512 is 1 where byte 0 is 0.
std::string pattern(size_t n) {
  std::string s(n, '\0');
  for (size_t i = 0; i < n; ++i) s[i] = static_cast<char>((i * 31 + (i >> 9)) & 0xFF);
  return s;
}

HttpReply reply(int status, std::string body = "body") {
  HttpReply r;
  r.status = status;
  r.body = std::move(body);
  return r;
}

struct Body {
  std::string bytes;
  bool ended = false;         // the end flag was set
  // Holds what available() returned last: -1 after a failure, 0 when the body ended properly.
  int32_t last_available = 0;
  int32_t max_available = 0;
};

// Reads the way the connection-slot workers do: ask what is available, read
// at most `chunk` of it, stop at the end flag or when nothing can be had.
Body read_body(HttpResponse* response, uint32_t chunk = 8192) {
  Body out;
  std::string buffer(chunk, '\0');
  int32_t n = response->available();
  // A result of 0 does not stop the loop. The read that follows, of zero bytes, is what lets
  // at_end() report the end; only -1 leaves without it.
  while (n != -1) {
    if (n > out.max_available) out.max_available = n;
    const uint32_t want = static_cast<uint32_t>(n) < chunk ? static_cast<uint32_t>(n) : chunk;
    const uint32_t got = response->read(buffer.data(), want);
    // Checked before the append, so whatever a read returns together with the end flag is not
    // added to the bytes.
    if (response->at_end()) break;
    out.bytes.append(buffer.data(), got);
    n = response->available();
  }
  out.ended = response->at_end();
  out.last_available = n;
  return out;
}

std::string lower(std::string s) {
  // Going through unsigned char is required, as std::tolower is undefined for negative values
  // other than EOF.
  for (char& c : s) c = static_cast<char>(std::tolower(static_cast<unsigned char>(c)));
  return s;
}

int64_t ms_since(Clock::time_point start) {
  return std::chrono::duration_cast<std::chrono::milliseconds>(Clock::now() - start).count();
}

// Gives each test its own server and an opened client. Members are destroyed in reverse order, so
// the client goes before the server it talks to.
class HttpClientTest : public ::testing::Test {
 protected:
  void SetUp() override {
    ASSERT_TRUE(server.ok());
    ASSERT_EQ(client.open(), kOk);
  }
  std::string url(const std::string& target, const std::string& host = "map.localhost") const {
    return server.url(host, target);
  }
  // GETs the URL and takes the response; the request's result goes to *result.
  HttpResponse* get(const std::string& target, Status* result, uint32_t* status) {
    *result = client.get(url(target).c_str(), status);
    // Starts as null so that the caller can test the pointer. The result of taking the response is
    // dropped on purpose: a request that failed with a bad status still has one. The caller owns
    // the returned object.
    HttpResponse* response = nullptr;
    client.take_response(&response);
    return response;
  }

  LoopbackHttpServer server;
  HttpClient client;
};

// Suites that run threads of their own besides the server's.
class HttpClientMT : public HttpClientTest {};

// Lets ResponsePtr own the raw pointer that take_response hands out, so the response is freed even
// when an ASSERT leaves the test early.
struct Deleter {
  void operator()(HttpResponse* r) const { delete r; }
};
using ResponsePtr = std::unique_ptr<HttpResponse, Deleter>;

}  // namespace

// Codes 100 to 399 become 200. Of the higher ones 401, 404, 500 and 502 keep their value, the rest
// of 400 to 499 becomes 400 and the rest of 500 to 599 becomes 500. A code of 0 gives 500, while
// 99 and anything from 600 up give 400.
TEST(HttpClientStatus, MapsEveryRange) {
  const struct {
    uint32_t code, mapped;
  } cases[] = {{0, 500},   {99, 400},  {100, 200}, {200, 200}, {304, 200}, {399, 200},
               {400, 400}, {401, 401}, {403, 400}, {404, 404}, {499, 400}, {500, 500},
               {502, 502}, {503, 500}, {599, 500}, {600, 400}, {1000, 400}};
  for (const auto& c : cases) EXPECT_EQ(HttpClient::map_status(c.code), c.mapped) << c.code;
}

TEST_F(HttpClientTest, ReplyStatusesAreMapped) {
  const struct {
    int sent;
    uint32_t status;
    Status result;
  } cases[] = {
      {200, 200, kOk},           {301, 200, kOk},  // 301 without Location: its body is read
      {401, 401, kHttpBadStatus}, {403, 400, kHttpBadStatus}, {404, 404, kHttpBadStatus},
      {418, 400, kHttpBadStatus}, {502, 502, kHttpBadStatus}, {503, 500, kHttpBadStatus},
      {500, 500, kHttpBadStatus}, {600, 400, kHttpBadStatus},
  };
  for (const auto& c : cases) {
    const std::string path = "/status" + std::to_string(c.sent);
    server.set_reply("map.localhost", path, reply(c.sent, "reply " + std::to_string(c.sent)));
    uint32_t status = 0;
    Status result = 0;
    ResponsePtr response(get(path, &result, &status));
    EXPECT_EQ(result, c.result) << c.sent;
    EXPECT_EQ(status, c.status) << c.sent;
    // A response must be there for the error statuses too, although only successful bodies are
    // read here.
    ASSERT_NE(response, nullptr);
    if (c.result == kOk) {
      const Body body = read_body(response.get());
      EXPECT_TRUE(body.ended) << c.sent;
      EXPECT_EQ(body.bytes, "reply " + std::to_string(c.sent));
    }
  }
}

TEST_F(HttpClientTest, NotFoundKeepsItsStatusAndHeaders) {
  server.set_reply("map.localhost", "/missing", reply(404, "nothing here"));
  uint32_t status = 0;
  EXPECT_EQ(client.get(url("/missing").c_str(), &status), kHttpBadStatus);
  EXPECT_EQ(status, 404u);
  // The failed request stays open: its headers can still be read.
  GVector<char> headers;
  EXPECT_EQ(client.query_headers(headers), kOk);
  ASSERT_GT(headers.size(), 0u);
  // rfind with position 0 can match only at the very start, so this is a prefix test.
  EXPECT_EQ(std::string(headers.data(), headers.size()).rfind("HTTP/1.1 404 Not Found\r\n", 0), 0u);
}

// Status 200 with nothing behind it is a result of its own, whether the length was declared as 0
// or left out. The response can still be taken: available() gives 0, not the -1 of a failure, and
// a read then sets the end flag.
TEST_F(HttpClientTest, EmptyBodyGivesNoBody) {
  for (bool declared : {true, false}) {
    HttpReply r = reply(200, "");
    r.content_length = declared;
    server.set_reply("map.localhost", "/empty", r);
    uint32_t status = 0;
    Status result = 0;
    ResponsePtr response(get("/empty", &result, &status));
    EXPECT_EQ(result, kHttpNoBody) << declared;
    EXPECT_EQ(status, 200u);
    EXPECT_EQ(client.content_length(), 0u);
    ASSERT_NE(response, nullptr);
    char byte = 0;
    EXPECT_EQ(response->available(), 0);
    EXPECT_EQ(response->read(&byte, 1), 0u);
    EXPECT_TRUE(response->at_end());
  }
}

TEST_F(HttpClientTest, DeclaredContentLength) {
  HttpReply with = reply(200, pattern(1234));
  HttpReply without = with;
  without.content_length = false;  // the body ends when the server closes
  server.set_reply("map.localhost", "/with", with);
  server.set_reply("map.localhost", "/without", without);

  uint32_t status = 0;
  Status result = 0;
  ResponsePtr response(get("/with", &result, &status));
  EXPECT_EQ(result, kOk);
  EXPECT_EQ(client.content_length(), 1234u);
  ASSERT_NE(response, nullptr);
  EXPECT_EQ(read_body(response.get()).bytes, with.body);

  response.reset(get("/without", &result, &status));
  EXPECT_EQ(result, kOk);
  // 0 stands for "not declared" here, although 1234 bytes follow. The length alone therefore
  // cannot tell an empty body from an unknown one.
  EXPECT_EQ(client.content_length(), 0u);
  ASSERT_NE(response, nullptr);
  const Body body = read_body(response.get());
  EXPECT_TRUE(body.ended);
  EXPECT_EQ(body.bytes, with.body);
  EXPECT_EQ(response->bytes_read(), 1234u);
}

// Malformed addresses, a foreign scheme, ports outside the valid range and parts that are too long
// are all refused before any traffic. The path here has 1101 characters and the host 1040.
TEST_F(HttpClientTest, BadUrls) {
  const std::string long_path = url("/" + std::string(1100, 'a'));
  const std::string long_host = "http://" + std::string(1030, 'h') + ".localhost/";
  const char* cases[] = {
      "",
      "map.localhost/tile",
      "ftp://map.localhost/tile",
      "http://",
      "http://map.localhost:99999/tile",
      "http://map.localhost:0/tile",
      "http://map.localhost:80x/tile",
      "http://map localhost/tile",
      long_path.c_str(),
      long_host.c_str(),
      nullptr,
  };
  for (const char* u : cases) {
    uint32_t status = 7;
    // The null entry is replaced in the message because streaming a null char pointer is
    // undefined.
    EXPECT_EQ(client.get(u, &status), kHttpBadUrl) << (u ? u : "(null)");
    // The status stays at 7: without a reply the caller's variable is not touched.
    EXPECT_EQ(status, 7u);
  }
  EXPECT_TRUE(server.requests().empty());
}

TEST_F(HttpClientTest, PathJustBelowTheLimitIsSent) {
  // The leading slash counts, so the path has kMaxUrlPart - 1 characters, the longest that this
  // test expects to pass.
  const std::string path = "/" + std::string(HttpTransfer::kMaxUrlPart - 2, 'a');
  server.set_reply("", path, reply(200, "long"));
  uint32_t status = 0;
  EXPECT_EQ(client.get(url(path).c_str(), &status), kOk);
  ASSERT_EQ(server.requests().size(), 1u);
  EXPECT_EQ(server.requests()[0].target, path);
}

TEST(HttpClientNotOpen, RequestsGiveNoConnection) {
  HttpClient client;
  uint32_t status = 0;
  EXPECT_EQ(client.get("http://map.localhost:1/tile", &status), kHttpNoConnection);
  GVector<char16_t> headers;
  EXPECT_EQ(client.query_headers(headers), kOk);
  EXPECT_TRUE(headers.empty());
  // A non-null start value proves that a failed take overwrites the pointer with null instead of
  // leaving it stale.
  HttpResponse* response = reinterpret_cast<HttpResponse*>(1);
  EXPECT_EQ(client.take_response(&response), kHttpNoResponse);
  EXPECT_EQ(response, nullptr);
  EXPECT_EQ(client.open(), kOk);
  EXPECT_EQ(client.open(), kOk);  // a second open does nothing
}

TEST_F(HttpClientTest, RefusedConnectionGivesNoConnection) {
  // A port that was just free: bound, then closed without listening.
  const int fd = socket(AF_INET, SOCK_STREAM, 0);
  ASSERT_GE(fd, 0);
  sockaddr_in addr{};
  // The port stays 0 from the initialisation, so bind picks a free one and getsockname reports
  // which.
  addr.sin_family = AF_INET;
  addr.sin_addr.s_addr = htonl(INADDR_LOOPBACK);
  socklen_t len = sizeof addr;
  ASSERT_EQ(bind(fd, reinterpret_cast<sockaddr*>(&addr), sizeof addr), 0);
  ASSERT_EQ(getsockname(fd, reinterpret_cast<sockaddr*>(&addr), &len), 0);
  close(fd);
  const std::string refused =
      "http://map.localhost:" + std::to_string(ntohs(addr.sin_port)) + "/tile";
  uint32_t status = 0;
  EXPECT_EQ(client.get(refused.c_str(), &status), kHttpNoConnection);
}

TEST_F(HttpClientTest, ServerHangingUpWithoutReplyFailsTheSend) {
  HttpReply r;
  r.hang_up = true;
  server.set_reply("map.localhost", "/hangup", r);
  uint32_t status = 0;
  // The connection itself succeeds here, so the result differs from the kHttpNoConnection of a
  // refused port.
  EXPECT_EQ(client.get(url("/hangup").c_str(), &status), kHttpSendFailed);
}

// A redirect is followed only if scheme, host and port all match the request; the host is compared
// without regard to case. Relative targets resolve against the current address, so "target" from
// /moved leads to /target. A refused redirect fails the request instead of returning the 3xx
// reply.
TEST_F(HttpClientTest, RedirectsStayOnTheRequestHost) {
  server.set_reply("map.localhost", "/target", reply(200, "arrived"));
  server.set_reply("other.localhost", "/target", reply(200, "elsewhere"));
  const std::string port = std::to_string(server.port());
  const struct {
    std::string location;
    Status result;
  } cases[] = {
      {"/target", kOk},
      {"target", kOk},
      {"http://map.localhost:" + port + "/target", kOk},
      {"http://MAP.Localhost:" + port + "/target", kOk},
      {"http://other.localhost:" + port + "/target", kHttpSendFailed},
      {"//other.localhost:" + port + "/target", kHttpSendFailed},
      {"http://map.localhost:" + std::to_string(server.port() + 1) + "/target", kHttpSendFailed},
      {"http://map.localhost/target", kHttpSendFailed},  // port 80 is another port
      {"https://map.localhost/target", kHttpSendFailed},
  };
  // Counts the log entries of earlier rounds, as the server's log keeps growing. A followed
  // redirect adds two entries, a refused one only the first request.
  size_t logged = 0;
  for (int code : {301, 302, 307}) {
    for (const auto& c : cases) {
      HttpReply r = reply(code, "moved");
      r.headers = {{"Location", c.location}};
      server.set_reply("map.localhost", "/moved", r);
      uint32_t status = 0;
      Status result = 0;
      ResponsePtr response(get("/moved", &result, &status));
      EXPECT_EQ(result, c.result) << code << " " << c.location;
      const auto log = server.requests();
      ASSERT_GT(log.size(), logged);
      if (c.result == kOk) {
        EXPECT_EQ(status, 200u);
        ASSERT_NE(response, nullptr);
        EXPECT_EQ(read_body(response.get()).bytes, "arrived");
        ASSERT_EQ(log.size(), logged + 2);
        EXPECT_EQ(log.back().target, "/target");
        EXPECT_EQ(lower(log.back().host), "map.localhost:" + port);
      } else {
        // The foreign target was never asked.
        EXPECT_EQ(log.size(), logged + 1) << c.location;
      }
      logged = log.size();
    }
  }
}

TEST_F(HttpClientTest, RedirectLoopEnds) {
  HttpReply r = reply(302, "again");
  r.headers = {{"Location", "/loop"}};
  server.set_reply("map.localhost", "/loop", r);
  uint32_t status = 0;
  EXPECT_EQ(client.get(url("/loop").c_str(), &status), kHttpSendFailed);
  // The first request plus kMaxRedirects followed ones; the redirect in the last reply is no
  // longer followed.
  EXPECT_EQ(server.requests().size(), static_cast<size_t>(HttpTransfer::kMaxRedirects + 1));
}

TEST_F(HttpClientTest, HeadersOfTheFinalReply) {
  HttpReply moved = reply(302, "moved");
  moved.headers = {{"Location", "/final"}};
  server.set_reply("map.localhost", "/start", moved);
  HttpReply final_reply = reply(200, "done");
  final_reply.content_type = "image/jpeg";
  final_reply.headers = {{"X-Tile", "7"}};
  server.set_reply("map.localhost", "/final", final_reply);

  uint32_t status = 0;
  ASSERT_EQ(client.get(url("/start").c_str(), &status), kOk);
  GVector<char> narrow;
  GVector<char16_t> wide;
  ASSERT_EQ(client.query_headers(narrow), kOk);
  ASSERT_EQ(client.query_headers(wide), kOk);
  const std::string text(narrow.data(), narrow.size());
  EXPECT_EQ(text.rfind("HTTP/1.1 200 OK\r\n", 0), 0u);
  EXPECT_NE(text.find("Content-Type: image/jpeg\r\n"), std::string::npos);
  EXPECT_NE(text.find("Content-Length: 4\r\n"), std::string::npos);
  EXPECT_NE(text.find("X-Tile: 7\r\n"), std::string::npos);
  // Headers of the intermediate 302 must not leak into the result, and Location was set only
  // there.
  EXPECT_EQ(text.find("Location"), std::string::npos);
  // The text ends with the blank line that closes the header block, so the size includes no
  // terminating null.
  EXPECT_EQ(text.substr(text.size() - 4), "\r\n\r\n");
  ASSERT_EQ(wide.size(), narrow.size());
  for (uint32_t i = 0; i < wide.size(); ++i) EXPECT_EQ(wide[i], static_cast<char16_t>(narrow[i]));
}

TEST_F(HttpClientTest, RequestCarriesHostVerbAndBody) {
  server.set_reply("", "/route", reply(200, "ok"));
  uint32_t status = 0;
  ASSERT_EQ(client.get(url("/route?from=1&to=2", "route.localhost").c_str(), &status), kOk);
  // Holds a null byte in the middle to show that the length argument decides, not a terminator.
  // sizeof body - 1 is 9, leaving out only the literal's own final null.
  const char body[] = "a=1\r\nb=\0x";
  ASSERT_EQ(client.request(url("/route").c_str(), "POST", &status, body, sizeof body - 1), kOk);
  ASSERT_EQ(client.request(url("/route").c_str(), "PUT", &status, "put", 3), kOk);
  // Without a verb the request goes out as GET, as the fourth log entry confirms.
  ASSERT_EQ(client.request(url("/route").c_str(), nullptr, &status, nullptr, 0), kOk);
  // A line break inside the verb would start a header line of its own. The request is refused
  // before sending, so the log below holds four entries, not five.
  EXPECT_EQ(client.request(url("/route").c_str(), "GET\r\nX-Evil: 1", &status, nullptr, 0),
            kHttpRequestNotCreated);

  const auto log = server.requests();
  ASSERT_EQ(log.size(), 4u);
  const std::string port = std::to_string(server.port());
  EXPECT_EQ(log[0].method, "GET");
  EXPECT_EQ(log[0].host, "route.localhost:" + port);
  EXPECT_EQ(log[0].target, "/route?from=1&to=2");
  EXPECT_EQ(log[1].method, "POST");
  EXPECT_EQ(log[1].host, "map.localhost:" + port);
  EXPECT_EQ(log[1].body, std::string(body, sizeof body - 1));
  EXPECT_EQ(log[2].method, "PUT");
  EXPECT_EQ(log[2].body, "put");
  EXPECT_EQ(log[3].method, "GET");
  EXPECT_EQ(log[3].body, "");
}

TEST_F(HttpClientTest, SilentServerTimesOut) {
  HttpReply r;
  r.silent = true;
  server.set_reply("map.localhost", "/silent", r);
  client.set_timeout_ms(300);
  EXPECT_EQ(client.timeout_ms(), 300u);
  uint32_t status = 0;
  const auto start = Clock::now();
  EXPECT_EQ(client.get(url("/silent").c_str(), &status), kHttpSendFailed);
  const int64_t took = ms_since(start);
  // The lower bound shows that the client waited for the time-out rather than failing at once,
  // with some slack below 300 ms. The upper bound is loose to tolerate a busy machine.
  EXPECT_GE(took, 250);
  EXPECT_LT(took, 5000);
}

// The headers arrive intact, so the request succeeds and the cut shows only while reading. The
// 20000 bytes that came are still delivered. With a declared length of 50000 the body then fails
// with -1; without one, closing is the normal end and nothing looks wrong.
TEST_F(HttpClientTest, BodyCutShort) {
  const struct {
    HttpReply::Cut cut;
    bool declared;
    bool ends;  // the body counts as complete
  } cases[] = {
      {HttpReply::Cut::kClose, true, false},  // closed before the declared length
      {HttpReply::Cut::kStall, true, false},  // silent past the time-out
      {HttpReply::Cut::kClose, false, true},  // no length declared: closing ends the body
  };
  client.set_timeout_ms(300);
  for (const auto& c : cases) {
    HttpReply r = reply(200, pattern(50000));
    r.cut_after = 20000;
    r.cut = c.cut;
    r.content_length = c.declared;
    server.set_reply("map.localhost", "/cut", r);
    uint32_t status = 0;
    Status result = 0;
    const auto start = Clock::now();
    ResponsePtr response(get("/cut", &result, &status));
    EXPECT_EQ(result, kOk);
    ASSERT_NE(response, nullptr);
    const Body body = read_body(response.get());
    EXPECT_LT(ms_since(start), 5000);
    EXPECT_EQ(body.bytes, r.body.substr(0, 20000));
    EXPECT_EQ(body.ended, c.ends);
    EXPECT_EQ(body.last_available, c.ends ? 0 : -1);
    if (!c.ends) {
      // Further reads keep failing without claiming the end.
      char byte = 0;
      EXPECT_EQ(response->read(&byte, 1), 0u);
      EXPECT_FALSE(response->at_end());
    }
  }
}

TEST_F(HttpClientTest, LargeBodyIsReadIncrementally) {
  const std::string big = pattern(1 << 20);
  server.set_reply("map.localhost", "/big", reply(200, big));
  uint32_t status = 0;
  Status result = 0;
  ResponsePtr response(get("/big", &result, &status));
  ASSERT_EQ(result, kOk);
  EXPECT_EQ(client.content_length(), 1u << 20);
  ASSERT_NE(response, nullptr);
  const Body body = read_body(response.get());
  EXPECT_TRUE(body.ended);
  // Compared inside EXPECT_TRUE so that a mismatch does not print two strings of a megabyte each.
  EXPECT_TRUE(body.bytes == big);
  EXPECT_EQ(response->bytes_read(), 1u << 20);
  // Never more than the bounded buffer is held ahead of the reader.
  EXPECT_LE(body.max_available, static_cast<int32_t>(HttpTransfer::kBufferBytes));
  EXPECT_GT(body.max_available, 0);
}

TEST_F(HttpClientTest, SlowReaderIsNotTimedOut) {
  // The time-out counts silence while the reader waits, not the reader's own pauses.
  const std::string big = pattern(512 * 1024);
  server.set_reply("map.localhost", "/big", reply(200, big));
  client.set_timeout_ms(300);
  uint32_t status = 0;
  Status result = 0;
  ResponsePtr response(get("/big", &result, &status));
  ASSERT_EQ(result, kOk);
  ASSERT_NE(response, nullptr);
  std::string first(1000, '\0');
  ASSERT_EQ(response->read(first.data(), 1000), 1000u);
  // The pause is five times the time-out, so a clock that ran during the reader's idle time would
  // break the transfer.
  std::this_thread::sleep_for(1500ms);
  const Body rest = read_body(response.get());
  EXPECT_TRUE(rest.ended);
  EXPECT_TRUE(first + rest.bytes == big);
}

// The flag is set from a second thread while the client is blocked, once before the headers and
// once within the body. The first shows up as a failed send; the second leaves the request
// successful, but reading ends with -1 and without the end flag. Either transfer would otherwise
// take 30 s or longer, so finishing within 5 s shows that the cancel worked.
TEST_F(HttpClientMT, CancelFromAnotherThreadEndsTheTransfer) {
  const struct {
    const char* what;
    bool before_headers;
  } cases[] = {{"waiting for the reply", true}, {"reading a slow body", false}};
  for (const auto& c : cases) {
    HttpReply r = reply(200, pattern(1 << 20));
    if (c.before_headers) {
      r.delay = 30s;
    } else {
      r.chunk_bytes = 256;  // about 80 s for the whole body
      r.chunk_pause = 20ms;
    }
    server.set_reply("map.localhost", "/slow", r);
    std::atomic<bool> cancel{false};
    client.set_cancel_flag(&cancel);
    // Taken before the thread starts, so that it waits for this round's request and not for one
    // logged in the previous round.
    const size_t logged = server.requests().size();
    std::thread canceller([&] {
      server.wait_for_requests(logged + 1, 5s);
      std::this_thread::sleep_for(200ms);
      cancel.store(true);
    });
    const auto start = Clock::now();
    uint32_t status = 0;
    Status result = 0;
    ResponsePtr response(get("/slow", &result, &status));
    Body body;
    if (c.before_headers) {
      EXPECT_EQ(result, kHttpSendFailed) << c.what;
    } else {
      EXPECT_EQ(result, kOk) << c.what;
      ASSERT_NE(response, nullptr);
      body = read_body(response.get());
      EXPECT_FALSE(body.ended);
      EXPECT_EQ(body.last_available, -1);
      EXPECT_LT(body.bytes.size(), size_t{1} << 20);
    }
    // Both the thread and the client refer to the local flag. The thread is joined and the
    // client's pointer cleared before the flag goes out of scope.
    canceller.join();
    EXPECT_LT(ms_since(start), 5000) << c.what;
    client.set_cancel_flag(nullptr);
  }
}

// Taking the response moves the request out of the client: its headers are then empty and a second
// take gives nothing, yet the body can still be read through the response.
TEST_F(HttpClientTest, TakeResponseMovesTheRequest) {
  server.set_reply("map.localhost", "/a", reply(200, "first"));
  server.set_reply("map.localhost", "/b", reply(200, "second"));
  uint32_t status = 0;
  // A new request closes the previous one that nobody took.
  ASSERT_EQ(client.get(url("/a").c_str(), &status), kOk);
  ASSERT_EQ(client.get(url("/b").c_str(), &status), kOk);
  HttpResponse* raw = nullptr;
  ASSERT_EQ(client.take_response(&raw), kOk);
  ResponsePtr response(raw);
  GVector<char> headers;
  EXPECT_EQ(client.query_headers(headers), kOk);
  EXPECT_TRUE(headers.empty());
  HttpResponse* again = nullptr;
  EXPECT_EQ(client.take_response(&again), kHttpNoResponse);
  EXPECT_EQ(again, nullptr);
  EXPECT_EQ(read_body(response.get()).bytes, "second");
}

// Allocation failures are confined to inner blocks, one call each, so the calls after them run
// normally. A failed take must not lose the request: the next take still delivers the whole body.
TEST_F(HttpClientTest, OutOfMemory) {
  server.set_reply("map.localhost", "/tile", reply(200, "tile"));
  uint32_t status = 0;
  {
    zgeo_test::AssertionCapture capture;
    ScopedAllocFailure fail(0);
    EXPECT_EQ(client.get(url("/tile").c_str(), &status), kHttpRequestNotCreated);
  }
  ASSERT_EQ(client.get(url("/tile").c_str(), &status), kOk);
  HttpResponse* raw = nullptr;
  {
    zgeo_test::AssertionCapture capture;
    ScopedAllocFailure fail(0);
    EXPECT_EQ(client.take_response(&raw), kHttpNoResponse);
    EXPECT_EQ(raw, nullptr);
  }
  // The client still holds the request.
  ASSERT_EQ(client.take_response(&raw), kOk);
  ResponsePtr response(raw);
  EXPECT_EQ(read_body(response.get()).bytes, "tile");
}

// The port answers in plain HTTP, so the handshake cannot finish and the failure is reported as a
// failed send. The short time-out bounds the wait if neither side speaks.
TEST_F(HttpClientTest, SecureUrlWithoutTlsPeerFails) {
  // No TLS server here: the plain server cannot complete a handshake.
  client.set_timeout_ms(500);
  uint32_t status = 0;
  const std::string secure = "https://map.localhost:" + std::to_string(server.port()) + "/tile";
  EXPECT_EQ(client.get(secure.c_str(), &status), kHttpSendFailed);
}

TEST_F(HttpClientMT, ClientsOnSeveralThreadsAreIndependent) {
  // The connection slots run one client per worker thread at once.
  constexpr int kThreads = 3;
  constexpr int kRequests = 4;
  // The body length encodes thread and request: thread 2, request 3 gets 100000 + 2000 + 3 =
  // 102003 bytes. A reply that reached the wrong client would differ in size.
  for (int t = 0; t < kThreads; ++t)
    for (int i = 0; i < kRequests; ++i)
      server.set_reply("map.localhost", "/t" + std::to_string(t) + "/" + std::to_string(i),
                       reply(200, pattern(100000 + 1000 * t + i)));
  std::atomic<int> good{0};
  std::vector<std::thread> workers;
  for (int t = 0; t < kThreads; ++t) {
    // t is captured by value because the loop changes it while workers run. The rest is captured
    // by reference, which holds since the workers are joined before those locals end.
    workers.emplace_back([&, t] {
      HttpClient own;
      if (own.open() != kOk) return;
      for (int i = 0; i < kRequests; ++i) {
        const std::string path = "/t" + std::to_string(t) + "/" + std::to_string(i);
        uint32_t status = 0;
        // Workers skip a failed request instead of asserting; the missing count makes the final
        // comparison with 12 fail.
        if (own.get(url(path).c_str(), &status) != kOk) continue;
        HttpResponse* raw = nullptr;
        if (own.take_response(&raw) != kOk) continue;
        ResponsePtr response(raw);
        const Body body = read_body(response.get());
        if (body.ended && body.bytes == pattern(100000 + 1000 * t + i)) ++good;
      }
    });
  }
  for (std::thread& w : workers) w.join();
  EXPECT_EQ(good.load(), kThreads * kRequests);
  EXPECT_EQ(server.requests().size(), static_cast<size_t>(kThreads * kRequests));
}
