#pragma once
// One HTTP exchange over libcurl's multi interface, driven on the calling
// thread. The request goes out, the reply headers are collected, and body
// bytes land in a bounded buffer from which the reader pulls them; while the
// buffer is full libcurl keeps the transfer paused, so memory stays bounded
// however large the body is. Shared by HttpClient (up to the reply headers)
// and HttpResponse (the body), which takes it over. The handles come from
// an HttpConnection that outlives the transfer, so the next request reuses
// its connection.
#include <curl/curl.h>

#include <atomic>
#include <chrono>
#include <cstddef>
#include <cstdint>
#include <memory>
#include <new>

#include "common/containers/GVector.h"
#include "common/core/Status.h"

namespace zcore {

class HttpConnection;

struct HttpSettings {
  uint32_t timeout_ms;                // silence allowed; 0: no time-out
  const char* user_agent;             // empty: no User-Agent header
  const std::atomic<bool>* cancel;    // may be null
  uint64_t max_body_bytes = 0;        // body bytes allowed (declared or received); 0: no cap
  uint32_t total_ms = 0;              // the whole exchange; 0: no limit
};

class HttpTransfer {
 public:
  // Body bytes buffered ahead of the reader.
  static constexpr uint32_t kBufferBytes = 64 * 1024;
  // Reply header bytes kept per response; a larger header block fails.
  static constexpr uint32_t kMaxHeaderBytes = 256 * 1024;
  // Host, user, password and path with query each fit 1,023 characters.
  static constexpr size_t kMaxUrlPart = 1024;
  static constexpr long kMaxRedirects = 10;

  // Initialises libcurl once per process: kOk or kHttpOpenFailed.
  static Status global_init();

  // Cracks the URL, takes the connection's handles (a connection that is
  // null or busy gives kHttpNoConnection) and queues the request (nothing
  // is sent yet). *out receives the transfer whenever one was allocated,
  // also on failure. Results: kOk, kHttpBadUrl, kHttpNoConnection,
  // kHttpRequestNotCreated.
  static Status create(const char* url, const char* verb, const void* body, uint32_t length,
                       const HttpSettings& settings, std::shared_ptr<HttpConnection> connection,
                       HttpTransfer** out);

  // Allocated through mem_alloc, so tests can make creation fail.
  static void* operator new(size_t size, const std::nothrow_t&) noexcept;
  static void operator delete(void* p) noexcept;

  ~HttpTransfer();
  HttpTransfer(const HttpTransfer&) = delete;
  HttpTransfer& operator=(const HttpTransfer&) = delete;

  // Sends the request and waits for the final reply's headers: kOk,
  // kHttpNoConnection (never connected) or kHttpSendFailed.
  Status await_headers();

  // Waits until body bytes are buffered or the transfer has ended.
  void await_data();

  uint32_t buffered() const { return m_end - m_begin; }
  // Moves up to n buffered bytes to dst; gives the count moved.
  uint32_t take(void* dst, uint32_t n);

  // The transfer ended and every body byte was received.
  bool completed() const { return m_done && m_failure == Failure::kNone; }
  bool failed() const { return m_failure != Failure::kNone; }

  // Status code of the final reply (0 before one was seen).
  int response_code() const { return m_code; }
  // Declared body length of the final reply, -1 when none was declared.
  int64_t content_length() const;
  // Raw header block of the final reply, status line first, CRLF-separated.
  const GVector<char>& raw_headers() const { return m_headers; }

 private:
  enum class Failure : uint8_t {
    kNone,
    kCurl,            // libcurl ended the transfer with an error
    kTimedOut,        // nothing moved for the time-out, or the total limit passed
    kTooLarge,        // the body outgrew the byte cap
    kCancelled,       // the cancel flag was raised
    kForeignRedirect, // a redirect pointed away from the request's host
    kHeadersTooLarge, // the header block outgrew kMaxHeaderBytes
    kNoMemory,
  };
  enum class Goal : uint8_t { kHeaders, kData };

  explicit HttpTransfer(const HttpSettings& settings);
  Status setup(const char* url, const char* verb, const void* body, uint32_t length);
  void drive(Goal goal);
  bool goal_met(Goal goal) const;
  bool cancel_requested() const;
  void fail(Failure why);
  bool connected() const;
  bool redirect_allowed(const char* location, size_t length) const;
  bool accept_header(const char* data, size_t n);
  bool accept_body(const char* data, size_t n);

  static size_t on_header(char* data, size_t size, size_t n, void* self);
  static size_t on_body(char* data, size_t size, size_t n, void* self);
  static int on_progress(void* self, curl_off_t dltotal, curl_off_t dlnow, curl_off_t ultotal,
                         curl_off_t ulnow);

  // Silence on a socket is measured in real time, as libcurl's own connect
  // and low-speed limits are; the engine's clock seam is not consulted, so a
  // test's manual clock neither stalls nor hurries a live transfer.
  using SteadyClock = std::chrono::steady_clock;

  std::shared_ptr<HttpConnection> m_connection;
  CURLM* m_multi = nullptr;  // the connection's handles, while it is held
  CURL* m_easy = nullptr;
  curl_slist* m_request_headers = nullptr;
  bool m_added = false;
  HttpSettings m_settings;
  char m_host[kMaxUrlPart] = {};  // lower case; redirects must stay on it
  uint32_t m_port = 0;

  // Reply state, written by libcurl's callbacks during drive().
  GVector<char> m_headers;
  int m_code = 0;
  bool m_follows = false;       // the current 3xx reply names a Location
  bool m_headers_done = false;  // the final reply's header block is complete
  bool m_any_reply = false;     // some reply byte arrived
  bool m_done = false;          // nothing more will happen
  bool m_paused = false;        // libcurl holds a body chunk that did not fit
  Failure m_failure = Failure::kNone;
  CURLcode m_curl_result = CURLE_OK;
  curl_off_t m_uploaded = 0;
  SteadyClock::time_point m_last_activity;
  SteadyClock::time_point m_started;
  uint64_t m_declared = 0;       // Content-Length of the current reply, 0 when none
  uint64_t m_body_received = 0;

  // Body buffer: bytes [m_begin, m_end) of m_buffer are unread.
  char* m_buffer = nullptr;
  uint32_t m_capacity = 0;
  uint32_t m_begin = 0;
  uint32_t m_end = 0;
};

}  // namespace zcore
