#pragma once
// One HTTP request at a time over libcurl: open the transport, send a
// request, check the reply's status, then hand the open reply over as an
// HttpResponse from which the body is read in chunks.
//
// The reply status is mapped to the few values callers tell apart:
// 100-399 -> 200, 401 and 404 stay, other 4xx -> 400, 502 stays, other
// 5xx -> 500, anything else -> 400 (no status at all: 500). Redirects are
// followed only to the host and port of the request URL. A transfer stops
// when nothing moves for the time-out (connecting, sending or waiting for
// bytes), when the whole exchange outlasts its total limit, when the body
// outgrows the byte cap (declared or received), and whenever the cancel
// flag is raised, from any thread. The client keeps its connection from one
// request to the next (keep-alive, resolved names), and ending a request
// never waits for a name lookup.
#include <atomic>
#include <cstdint>
#include <memory>

#include "common/containers/GVector.h"
#include "common/core/Status.h"

namespace zcore {

class HttpConnection;
class HttpResponse;
class HttpTransfer;

// request: the reply is good but has no body to read.
inline constexpr Status kHttpNoBody = 1;
// take_response: no open request, or no memory for the response.
inline constexpr Status kHttpNoResponse = 6;

class HttpClient {
 public:
  static constexpr uint32_t kDefaultTimeoutMs = 60000;

  explicit HttpClient(const char* user_agent = "");
  virtual ~HttpClient();
  HttpClient(const HttpClient&) = delete;
  HttpClient& operator=(const HttpClient&) = delete;

  // Opens the transport once; later calls do nothing. kOk or kHttpOpenFailed.
  Status open();

  // Sends one request (verb "GET" when null) with an optional body and waits
  // for the reply headers. Results: kOk (body bytes are ready), kHttpNoBody,
  // kHttpNoConnection (not opened, host unknown, refused, or silent while
  // connecting), kHttpBadUrl, kHttpRequestNotCreated, kHttpSendFailed
  // (failed or silent after connecting, redirect to another host,
  // cancelled), kHttpBadStatus (the mapped status, other than 200, is in
  // *status). *status is written once a reply's status is known. The
  // previous request is closed first; a failed one stays open until the
  // next request or the client's destruction.
  Status request(const char* url, const char* verb, uint32_t* status, const void* body,
                 uint32_t length);
  Status get(const char* url, uint32_t* status) {
    return request(url, "GET", status, nullptr, 0);
  }

  // Closes the open request (a failed one too); the connection stays for
  // the next request.
  void close() { close_request(); }

  // Raw headers of the open request's reply, status line first, each line
  // ending in CRLF. No request: empty and kOk; 1 when out of memory.
  Status query_headers(GVector<char16_t>& out) const;
  Status query_headers(GVector<char>& out) const;

  // Moves the open request into a new response (the client forgets it).
  // kOk, or kHttpNoResponse with *out null.
  Status take_response(HttpResponse** out);

  // Body length the last reply declared; 0 when it declared none.
  uint32_t content_length() const { return m_content_length; }

  // Silence allowed while connecting, sending or waiting for reply bytes;
  // 0 waits for ever. Applies from the next request on.
  void set_timeout_ms(uint32_t ms) { m_timeout_ms = ms; }
  uint32_t timeout_ms() const { return m_timeout_ms; }

  // Body bytes a reply may have (0: no cap) and the time the whole exchange
  // may take (0: no limit); a reply past either fails (kHttpSendFailed, or
  // a failed read). Apply from the next request on.
  void set_limits(uint64_t max_body_bytes, uint32_t total_ms) {
    m_max_body_bytes = max_body_bytes;
    m_total_ms = total_ms;
  }

  // A flag that, once true, ends the current request and the reads of the
  // responses taken from it. Read from the transfer's own thread, so it may
  // be raised from any other; it must outlive the client and its responses.
  void set_cancel_flag(const std::atomic<bool>* flag) { m_cancel = flag; }

  // The status as the client reports it (see above).
  static uint32_t map_status(uint32_t code);

 private:
  void close_request();

  bool m_open = false;                  // the transport is initialised
  HttpTransfer* m_transfer = nullptr;   // the open request, owned
  std::shared_ptr<HttpConnection> m_connection;  // reused while no response holds it
  uint32_t m_timeout_ms = kDefaultTimeoutMs;
  uint64_t m_max_body_bytes = 0;
  uint32_t m_total_ms = 0;
  std::unique_ptr<char[]> m_user_agent;
  uint32_t m_content_length = 0;
  const std::atomic<bool>* m_cancel = nullptr;
};

}  // namespace zcore
