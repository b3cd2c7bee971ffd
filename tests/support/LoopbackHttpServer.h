#pragma once
// Test support: an HTTP/1.1 server on 127.0.0.1 with an ephemeral port,
// running on threads of its own. Replies are scripted per service host and
// path: status, content type, with or without Content-Length, body, a delay
// before the reply, a body cut short by closing or by falling silent, a body
// trickled in chunks. Every request is logged. Each connection carries one
// request and is closed after the reply, unless keep-alive is switched on:
// then a connection serves request after request as long as each reply is
// whole and declares its length.
//
// Bounded: the destructor stops and joins every thread (so the server ends
// with the test), a server stops by itself after kLifetime, and it holds at
// most kMaxConnections connections at once. It listens on the loopback
// address only.
#include <atomic>
#include <chrono>
#include <condition_variable>
#include <cstddef>
#include <cstdint>
#include <functional>
#include <map>
#include <memory>
#include <mutex>
#include <string>
#include <thread>
#include <utility>
#include <vector>

namespace zgeo_test {

struct HttpReply {
  static constexpr size_t kWholeBody = static_cast<size_t>(-1);
  enum class Cut { kClose, kStall };

  int status = 200;
  std::string content_type = "application/x-zgeo";  // empty: no Content-Type header
  bool content_length = true;                        // declare the body's length
  std::vector<std::pair<std::string, std::string>> headers;  // more headers, e.g. Location
  std::string body;
  std::chrono::milliseconds delay{0};  // before the status line
  bool silent = false;   // read the request, then answer nothing while the client waits
  bool hang_up = false;  // read the request, then close without answering
  std::string raw;       // not empty: send these bytes as they are (no status line), then close
  size_t cut_after = kWholeBody;  // body bytes sent before the cut
  Cut cut = Cut::kClose;          // at the cut: close, or hold the connection silently
  size_t chunk_bytes = 0;         // > 0: send the body in chunks of this size...
  std::chrono::milliseconds chunk_pause{0};  // ...with this pause after each
};

struct HttpRequestRecord {
  std::string method;
  std::string host;    // the Host header as sent
  std::string target;  // path with query
  std::string body;
};

class LoopbackHttpServer {
 public:
  static constexpr std::chrono::seconds kLifetime{300};
  static constexpr size_t kMaxConnections = 64;

  // Listens at once; ok() tells whether that worked.
  LoopbackHttpServer();
  ~LoopbackHttpServer();
  LoopbackHttpServer(const LoopbackHttpServer&) = delete;
  LoopbackHttpServer& operator=(const LoopbackHttpServer&) = delete;

  bool ok() const { return m_listen >= 0; }
  uint16_t port() const { return m_port; }
  // "http://" host ":" port target, e.g. url("map.localhost", "/tile?q=1").
  std::string url(const std::string& host, const std::string& target) const;

  // The reply to requests for this host (without port; "" for any host) and
  // path (without query). Unscripted requests get 404.
  void set_reply(const std::string& host, const std::string& path, HttpReply reply);

  // Answers requests before the scripted replies: a responder that fills
  // the reply and gives true answers the request (it runs on the server's
  // threads, under the server's lock). Null removes it.
  using Responder = std::function<bool(const HttpRequestRecord& request, HttpReply& reply)>;
  void set_responder(Responder responder);

  // Keeps connections open after whole replies that declare their length.
  void set_keep_alive(bool on) { m_keep_alive.store(on); }
  // Connections accepted so far.
  size_t connection_count() const { return m_accepted.load(); }

  std::vector<HttpRequestRecord> requests() const;
  // Waits until at least n requests have been logged.
  bool wait_for_requests(size_t n, std::chrono::milliseconds limit) const;

  // Stops accepting, ends every connection and joins the threads.
  void stop();

 private:
  struct Connection {
    std::thread thread;
    std::shared_ptr<std::atomic<bool>> finished;
  };

  void accept_loop();
  void serve(int fd);
  // One request and its reply; true when the connection serves another.
  bool serve_one(int fd, std::string& data);
  HttpReply reply_for(const HttpRequestRecord& request, const std::string& host, const std::string& path) const;
  // Waits for fd to be ready for `events`: 1 ready, 0 time-out, -1 stopping.
  int wait(int fd, short events, int timeout_ms) const;
  bool pause(std::chrono::milliseconds ms) const;
  bool send_all(int fd, const char* data, size_t n) const;
  void hold(int fd) const;

  int m_listen = -1;
  int m_wake[2] = {-1, -1};  // readable once the server stops
  uint16_t m_port = 0;
  std::atomic<bool> m_stopping{false};
  std::atomic<bool> m_keep_alive{false};
  std::atomic<size_t> m_accepted{0};
  std::chrono::steady_clock::time_point m_deadline;
  std::thread m_acceptor;

  mutable std::mutex m_mutex;
  mutable std::condition_variable m_logged;
  std::map<std::pair<std::string, std::string>, HttpReply> m_replies;
  Responder m_responder;
  std::vector<HttpRequestRecord> m_log;
  std::vector<Connection> m_connections;  // touched by the acceptor and stop()
};

}  // namespace zgeo_test
