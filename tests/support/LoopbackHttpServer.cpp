/*
 * Serves scripted HTTP replies from one acceptor thread and one thread per connection. A
 * connection's thread reads a request, logs it, picks a reply and sends it, and repeats this while
 * the connection is kept. The sockets are non-blocking and every wait also polls a wake pipe, so
 * one byte written at the stop ends them all. The mutex guards the replies, the responder and the
 * log; the connection list needs no lock because stop() touches it only after joining the
 * acceptor.
 */
#include "support/LoopbackHttpServer.h"

#include <arpa/inet.h>
#include <fcntl.h>
#include <netinet/in.h>
#include <netinet/tcp.h>
#include <poll.h>
#include <sys/socket.h>
#include <unistd.h>

#include <cerrno>
#include <cstring>

namespace zgeo_test {

namespace {

constexpr size_t kMaxRequestHead = 64 * 1024;
constexpr size_t kMaxRequestBody = 8 * 1024 * 1024;
constexpr int kSliceMs = 50;
// A client that sends nothing for this long is dropped.
constexpr int kRequestIdleMs = 10000;

std::string lower(std::string s) {
  for (char& c : s)
    if (c >= 'A' && c <= 'Z') c = static_cast<char>(c - 'A' + 'a');
  return s;
}

std::string trim(const std::string& s) {
  size_t b = 0, e = s.size();
  while (b < e && (s[b] == ' ' || s[b] == '\t')) ++b;
  while (e > b && (s[e - 1] == ' ' || s[e - 1] == '\t' || s[e - 1] == '\r')) --e;
  return s.substr(b, e - b);
}

const char* reason(int status) {
  switch (status) {
    case 200: return "OK";
    case 204: return "No Content";
    case 301: return "Moved Permanently";
    case 302: return "Found";
    case 401: return "Unauthorized";
    case 403: return "Forbidden";
    case 404: return "Not Found";
    case 500: return "Internal Server Error";
    case 502: return "Bad Gateway";
    case 503: return "Service Unavailable";
    default: return "Status";
  }
}

}  // namespace

LoopbackHttpServer::LoopbackHttpServer() {
  m_deadline = std::chrono::steady_clock::now() + kLifetime;
  // An early return leaves m_listen at -1, which makes ok() false, and starts no thread.
  if (pipe2(m_wake, O_CLOEXEC | O_NONBLOCK) != 0) return;
  int fd = socket(AF_INET, SOCK_STREAM | SOCK_CLOEXEC | SOCK_NONBLOCK, 0);
  if (fd < 0) return;
  const int one = 1;
  setsockopt(fd, SOL_SOCKET, SO_REUSEADDR, &one, sizeof one);
  sockaddr_in addr{};
  addr.sin_family = AF_INET;
  addr.sin_addr.s_addr = htonl(INADDR_LOOPBACK);
  // Port 0 lets the system pick a free port; getsockname below reads back which one it chose.
  addr.sin_port = 0;
  socklen_t len = sizeof addr;
  if (bind(fd, reinterpret_cast<sockaddr*>(&addr), sizeof addr) != 0 || listen(fd, 64) != 0 ||
      getsockname(fd, reinterpret_cast<sockaddr*>(&addr), &len) != 0) {
    close(fd);
    return;
  }
  m_port = ntohs(addr.sin_port);
  // Set before the thread starts, because accept_loop reads it without a lock.
  m_listen = fd;
  m_acceptor = std::thread([this] { accept_loop(); });
}

LoopbackHttpServer::~LoopbackHttpServer() {
  stop();
  // The descriptors may close only after stop() has joined the threads that poll them.
  if (m_listen >= 0) close(m_listen);
  for (int fd : m_wake)
    if (fd >= 0) close(fd);
}

std::string LoopbackHttpServer::url(const std::string& host, const std::string& target) const {
  return "http://" + host + ":" + std::to_string(m_port) + target;
}

void LoopbackHttpServer::set_reply(const std::string& host, const std::string& path,
                                   HttpReply reply) {
  std::lock_guard<std::mutex> lock(m_mutex);
  // The host is stored in lower case to match the lookup in serve_one; the path stays
  // case-sensitive.
  m_replies[{lower(host), path}] = std::move(reply);
}

std::vector<HttpRequestRecord> LoopbackHttpServer::requests() const {
  std::lock_guard<std::mutex> lock(m_mutex);
  return m_log;
}

bool LoopbackHttpServer::wait_for_requests(size_t n, std::chrono::milliseconds limit) const {
  std::unique_lock<std::mutex> lock(m_mutex);
  return m_logged.wait_for(lock, limit, [&] { return m_log.size() >= n; });
}

void LoopbackHttpServer::stop() {
  // Only the first stop writes the byte. Nobody reads it, so the pipe stays readable and wakes
  // every thread, however many are waiting. The joinable checks below let the destructor call
  // stop() again.
  if (!m_stopping.exchange(true) && m_wake[1] >= 0) {
    const char byte = 1;
    (void)!write(m_wake[1], &byte, 1);
  }
  if (m_acceptor.joinable()) m_acceptor.join();
  // The acceptor has ended: nobody else touches the connection list now.
  for (Connection& c : m_connections)
    if (c.thread.joinable()) c.thread.join();
  m_connections.clear();
}

int LoopbackHttpServer::wait(int fd, short events, int timeout_ms) const {
  pollfd fds[2] = {{fd, events, 0}, {m_wake[0], POLLIN, 0}};
  for (;;) {
    if (m_stopping.load()) return -1;
    const int r = poll(fds, 2, timeout_ms);
    if (r < 0 && errno == EINTR) continue;
    // A stop wins even when fd is ready too.
    if (r < 0 || (fds[1].revents & POLLIN)) return -1;
    if (r == 0) return 0;
    // A hang-up or error counts as ready, so that the caller's next recv or send finds out about
    // it.
    return (fds[0].revents & (events | POLLHUP | POLLERR)) ? 1 : 0;
  }
}

// Gives true after the full pause and false on a stop. The time left is worked out anew in each
// round, so an interrupted poll does not lengthen the pause.
bool LoopbackHttpServer::pause(std::chrono::milliseconds ms) const {
  const auto until = std::chrono::steady_clock::now() + ms;
  for (;;) {
    const auto left = std::chrono::duration_cast<std::chrono::milliseconds>(
        until - std::chrono::steady_clock::now());
    if (left.count() <= 0) return !m_stopping.load();
    pollfd fd{m_wake[0], POLLIN, 0};
    if (poll(&fd, 1, static_cast<int>(left.count())) > 0) return false;
  }
}

bool LoopbackHttpServer::send_all(int fd, const char* data, size_t n) const {
  while (n > 0) {
    // Without MSG_NOSIGNAL, writing to a client that has gone would raise SIGPIPE and by default
    // end the whole test process.
    const ssize_t sent = send(fd, data, n, MSG_NOSIGNAL);
    if (sent > 0) {
      data += sent;
      n -= static_cast<size_t>(sent);
    } else if (sent < 0 && (errno == EAGAIN || errno == EWOULDBLOCK || errno == EINTR)) {
      if (wait(fd, POLLOUT, kSliceMs) < 0) return false;
    } else {
      return false;  // the client went away
    }
  }
  return true;
}

// Reads and discards until the client closes or the server stops. Closing a socket with unread
// input can reset the connection and lose reply bytes still on their way.
void LoopbackHttpServer::hold(int fd) const {
  char scratch[4096];
  for (;;) {
    const int r = wait(fd, POLLIN, kSliceMs);
    if (r < 0) return;
    if (r == 0) continue;
    const ssize_t got = recv(fd, scratch, sizeof scratch, 0);
    if (got == 0 || (got < 0 && errno != EAGAIN && errno != EINTR)) return;
  }
}

void LoopbackHttpServer::accept_loop() {
  while (!m_stopping.load()) {
    if (std::chrono::steady_clock::now() >= m_deadline) {
      // Outlived any test: stop serving by itself.
      m_stopping.store(true);
      const char byte = 1;
      (void)!write(m_wake[1], &byte, 1);
      break;
    }
    const int r = wait(m_listen, POLLIN, 100);
    if (r < 0) break;
    if (r == 0) continue;
    const int fd = accept4(m_listen, nullptr, nullptr, SOCK_NONBLOCK | SOCK_CLOEXEC);
    if (fd < 0) continue;
    m_accepted.fetch_add(1);
    // Head and body go out as written: a kept connection would otherwise
    // wait for the client's delayed acknowledgement between them.
    const int one = 1;
    setsockopt(fd, IPPROTO_TCP, TCP_NODELAY, &one, sizeof one);
    // Join the connections that have finished.
    for (size_t i = 0; i < m_connections.size();) {
      // The flag is the thread's last act, so this join hardly waits.
      if (m_connections[i].finished->load()) {
        m_connections[i].thread.join();
        // Erasing moves the next connection to index i, so i must not advance here.
        m_connections.erase(m_connections.begin() + static_cast<std::ptrdiff_t>(i));
      } else {
        ++i;
      }
    }
    // Counted after the finished ones are gone. A client over the limit is closed unanswered,
    // though connection_count() includes it.
    if (m_connections.size() >= kMaxConnections) {
      close(fd);
      continue;
    }
    // The flag is shared because the Connection holding it may move within the vector while the
    // thread runs.
    auto finished = std::make_shared<std::atomic<bool>>(false);
    m_connections.push_back({std::thread([this, fd, finished] {
                               serve(fd);
                               close(fd);
                               finished->store(true);
                             }),
                             finished});
  }
}

void LoopbackHttpServer::set_responder(Responder responder) {
  std::lock_guard<std::mutex> lock(m_mutex);
  m_responder = std::move(responder);
}

HttpReply LoopbackHttpServer::reply_for(const HttpRequestRecord& request, const std::string& host,
                                        const std::string& path) const {
  std::lock_guard<std::mutex> lock(m_mutex);
  // The mutex is held and not recursive, so a responder that called set_reply() or requests()
  // would deadlock. When it gives false, whatever it filled in is dropped.
  if (m_responder) {
    HttpReply answer;
    if (m_responder(request, answer)) return answer;
  }
  // A reply for the exact host goes before one for any host.
  auto it = m_replies.find({host, path});
  if (it == m_replies.end()) it = m_replies.find({std::string(), path});
  if (it != m_replies.end()) return it->second;
  HttpReply missing;
  missing.status = 404;
  missing.content_type = "text/plain";
  missing.body = "not scripted";
  return missing;
}

void LoopbackHttpServer::serve(int fd) {
  // Kept across requests, since one recv may also bring the start of the next request.
  std::string data;  // received bytes not yet consumed by a request
  while (serve_one(fd, data)) {
  }
}

bool LoopbackHttpServer::serve_one(int fd, std::string& data) {
  // Read the request head, then the body its Content-Length declares.
  size_t head_end = std::string::npos;
  char chunk[8192];
  // True means "look again", not that bytes arrived; false means idle too long, stopping, closed
  // or failed.
  auto receive = [&]() {
    const int r = wait(fd, POLLIN, kRequestIdleMs);
    if (r <= 0) return false;
    const ssize_t got = recv(fd, chunk, sizeof chunk, 0);
    if (got < 0 && (errno == EAGAIN || errno == EINTR)) return true;
    if (got <= 0) return false;
    data.append(chunk, static_cast<size_t>(got));
    return true;
  };
  while ((head_end = data.find("\r\n\r\n")) == std::string::npos) {
    if (data.size() > kMaxRequestHead || !receive()) return false;
  }
  HttpRequestRecord record;
  size_t body_length = 0;
  {
    size_t line_end = data.find("\r\n");
    const std::string request_line = data.substr(0, line_end);
    // For "GET /tile?q=1 HTTP/1.1" the spaces are at 3 and 13, so the target is the 9 characters
    // from 4, "/tile?q=1".
    const size_t sp1 = request_line.find(' ');
    const size_t sp2 = request_line.find(' ', sp1 == std::string::npos ? 0 : sp1 + 1);
    if (sp1 == std::string::npos || sp2 == std::string::npos) return false;
    record.method = request_line.substr(0, sp1);
    record.target = request_line.substr(sp1 + 1, sp2 - sp1 - 1);
    size_t pos = line_end + 2;
    while (pos < head_end) {
      // The last header line ends at head_end itself, so this search finds a line end for every
      // pass of the loop.
      line_end = data.find("\r\n", pos);
      const std::string line = data.substr(pos, line_end - pos);
      pos = line_end + 2;
      const size_t colon = line.find(':');
      if (colon == std::string::npos) continue;
      const std::string name = lower(trim(line.substr(0, colon)));
      const std::string value = trim(line.substr(colon + 1));
      if (name == "host") record.host = value;
      if (name == "content-length") body_length = std::strtoull(value.c_str(), nullptr, 10);
    }
  }
  // Checked before the sum below, so a huge declared length cannot overflow it. A missing or
  // non-numeric length counts as 0.
  if (body_length > kMaxRequestBody) return false;
  while (data.size() < head_end + 4 + body_length)
    if (!receive()) return false;
  record.body = data.substr(head_end + 4, body_length);

  std::string host = lower(record.host);
  const size_t colon = host.rfind(':');
  // Drops the port but not part of a bracketed IPv6 address: "map.localhost:8080" becomes
  // "map.localhost", while "[::1]" stays whole because a bracket follows its last colon.
  if (colon != std::string::npos && host.find(']', colon) == std::string::npos)
    host.resize(colon);
  const std::string path = record.target.substr(0, record.target.find('?'));
  {
    // Logged before the reply is chosen, so wait_for_requests() also sees requests that are
    // delayed, hung up on or never answered.
    std::lock_guard<std::mutex> lock(m_mutex);
    m_log.push_back(record);
  }
  m_logged.notify_all();

  const HttpReply reply = reply_for(record, host, path);
  if (!pause(reply.delay) || reply.hang_up) return false;
  if (reply.silent) {
    hold(fd);
    return false;
  }
  if (!reply.raw.empty()) {
    if (send_all(fd, reply.raw.data(), reply.raw.size())) {
      shutdown(fd, SHUT_WR);
      hold(fd);
    }
    return false;
  }
  std::string head =
      "HTTP/1.1 " + std::to_string(reply.status) + " " + reason(reply.status) + "\r\n";
  if (!reply.content_type.empty()) head += "Content-Type: " + reply.content_type + "\r\n";
  if (reply.content_length) head += "Content-Length: " + std::to_string(reply.body.size()) + "\r\n";
  for (const auto& [name, value] : reply.headers) head += name + ": " + value + "\r\n";
  // The declared length stays that of the whole body: with 100 bytes and cut_after 40, the header
  // says 100 and 40 are sent.
  const size_t end = reply.cut_after < reply.body.size() ? reply.cut_after : reply.body.size();
  // The connection can be reused only if the client can tell where this body ends.
  const bool keep = m_keep_alive.load() && reply.content_length && end == reply.body.size();
  head += keep ? "Connection: keep-alive\r\n\r\n" : "Connection: close\r\n\r\n";
  if (!send_all(fd, head.data(), head.size())) return false;

  // A 10-byte body with chunk_bytes 4 goes out as 4, 4 and 2. With nothing to send the step may be
  // 0, but then the loop never runs.
  const size_t step = reply.chunk_bytes ? reply.chunk_bytes : end;
  for (size_t at = 0; at < end; at += step) {
    const size_t n = step < end - at ? step : end - at;
    if (!send_all(fd, reply.body.data() + at, n)) return false;
    if (reply.chunk_pause.count() > 0 && !pause(reply.chunk_pause)) return false;
  }
  if (keep) {
    // Removes just this request; anything after it already belongs to the next.
    data.erase(0, head_end + 4 + body_length);
    return true;
  }
  // A stall skips the shutdown, so the client sees an open connection and keeps waiting for the
  // missing bytes.
  if (end < reply.body.size() && reply.cut == HttpReply::Cut::kStall) {
    hold(fd);
    return false;
  }
  shutdown(fd, SHUT_WR);
  // Let the client read to the end before the socket goes.
  hold(fd);
  return false;
}

}  // namespace zgeo_test
