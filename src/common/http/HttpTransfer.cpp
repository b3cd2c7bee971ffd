#include "common/http/HttpTransfer.h"

#include <cstring>
#include <memory>
#include <mutex>

#include "common/http/HttpConnection.h"
#include "common/memory/Mem.h"

namespace zcore {

namespace {

// Longest wait inside libcurl before the cancel flag and the time-out are
// looked at again.
constexpr int kPollSliceMs = 50;

char ascii_lower(char c) { return (c >= 'A' && c <= 'Z') ? static_cast<char>(c - 'A' + 'a') : c; }

bool equals_ignoring_case(const char* a, const char* b) {
  for (; *a && *b; ++a, ++b)
    if (ascii_lower(*a) != ascii_lower(*b)) return false;
  return *a == *b;
}

bool starts_with_ignoring_case(const char* text, size_t n, const char* prefix) {
  size_t i = 0;
  for (; prefix[i]; ++i)
    if (i >= n || ascii_lower(text[i]) != ascii_lower(prefix[i])) return false;
  return true;
}

struct CurlText {
  char* text = nullptr;
  ~CurlText() { curl_free(text); }
  size_t length() const { return text ? std::strlen(text) : 0; }
};

struct UrlDeleter {
  void operator()(CURLU* u) const { curl_url_cleanup(u); }
};
using UrlHandle = std::unique_ptr<CURLU, UrlDeleter>;

// The parts of an http or https URL that the transport checks.
struct CrackedUrl {
  CurlText full;  // normalised URL
  CurlText host;
  uint32_t port = 0;
};

// Cracks an absolute http or https URL, or resolves a reference against
// `base` the way libcurl does when it follows a redirect. With
// check_lengths, host, user, password and path with query must each fit
// kMaxUrlPart - 1 characters.
bool crack_url(const char* base, const char* url, unsigned flags, bool check_lengths,
               CrackedUrl* out) {
  if (!url) return false;
  UrlHandle h(curl_url());
  if (!h) return false;
  if (base && curl_url_set(h.get(), CURLUPART_URL, base, 0) != CURLUE_OK) return false;
  if (curl_url_set(h.get(), CURLUPART_URL, url, flags) != CURLUE_OK) return false;

  CurlText scheme;
  if (curl_url_get(h.get(), CURLUPART_SCHEME, &scheme.text, 0) != CURLUE_OK) return false;
  if (!equals_ignoring_case(scheme.text, "http") && !equals_ignoring_case(scheme.text, "https"))
    return false;
  if (curl_url_get(h.get(), CURLUPART_HOST, &out->host.text, 0) != CURLUE_OK) return false;
  if (out->host.length() == 0) return false;
  CurlText port;
  if (curl_url_get(h.get(), CURLUPART_PORT, &port.text, CURLU_DEFAULT_PORT) != CURLUE_OK)
    return false;
  uint32_t p = 0;
  for (const char* c = port.text; *c; ++c) {
    if (*c < '0' || *c > '9' || p > 65535) return false;
    p = p * 10 + static_cast<uint32_t>(*c - '0');
  }
  if (p == 0 || p > 65535) return false;
  out->port = p;

  if (check_lengths) {
    CurlText user, password, path, query;
    curl_url_get(h.get(), CURLUPART_USER, &user.text, 0);
    curl_url_get(h.get(), CURLUPART_PASSWORD, &password.text, 0);
    curl_url_get(h.get(), CURLUPART_PATH, &path.text, 0);
    curl_url_get(h.get(), CURLUPART_QUERY, &query.text, 0);
    const size_t path_length = path.length() + (query.text ? 1 + query.length() : 0);
    if (out->host.length() >= HttpTransfer::kMaxUrlPart ||
        user.length() >= HttpTransfer::kMaxUrlPart ||
        password.length() >= HttpTransfer::kMaxUrlPart || path_length >= HttpTransfer::kMaxUrlPart)
      return false;
  }
  return curl_url_get(h.get(), CURLUPART_URL, &out->full.text, 0) == CURLUE_OK;
}

// Loopback names never go through a proxy: none could reach them.
bool is_loopback_host(const char* host) {
  const size_t n = std::strlen(host);
  const char suffix[] = ".localhost";
  const size_t sn = sizeof(suffix) - 1;
  if (equals_ignoring_case(host, "localhost")) return true;
  if (n > sn && equals_ignoring_case(host + n - sn, suffix)) return true;
  return std::strncmp(host, "127.", 4) == 0 || std::strcmp(host, "[::1]") == 0;
}

// An HTTP method is a token: no spaces, controls or separators.
bool is_token(const char* s) {
  if (!s || !*s) return false;
  for (; *s; ++s) {
    const unsigned char c = static_cast<unsigned char>(*s);
    if (c <= 32 || c >= 127 || std::strchr("()<>@,;:\\\"/[]?={}", c)) return false;
  }
  return true;
}

std::once_flag g_init_once;
CURLcode g_init_result = CURLE_FAILED_INIT;

}  // namespace

Status HttpTransfer::global_init() {
  std::call_once(g_init_once, [] { g_init_result = curl_global_init(CURL_GLOBAL_DEFAULT); });
  return g_init_result == CURLE_OK ? kOk : kHttpOpenFailed;
}

void* HttpTransfer::operator new(size_t size, const std::nothrow_t&) noexcept {
  void* p = nullptr;
  return mem_alloc_raw(size, &p) == kOk ? p : nullptr;
}

void HttpTransfer::operator delete(void* p) noexcept { mem_free_raw(&p); }

HttpTransfer::HttpTransfer(const HttpSettings& settings)
    : m_settings(settings), m_started(SteadyClock::now()) {}

HttpTransfer::~HttpTransfer() {
  // The connection stays open for the next request; a transfer cut off
  // mid-reply leaves libcurl to close it. Removing the request does not
  // wait for a name lookup still running (CURLOPT_QUICK_EXIT).
  if (m_added) curl_multi_remove_handle(m_multi, m_easy);
  if (m_connection) m_connection->set_busy(false);
  m_connection.reset();
  curl_slist_free_all(m_request_headers);
  mem_free(&m_buffer);
}

Status HttpTransfer::create(const char* url, const char* verb, const void* body, uint32_t length,
                            const HttpSettings& settings, std::shared_ptr<HttpConnection> connection,
                            HttpTransfer** out) {
  *out = nullptr;
  CrackedUrl cracked;
  if (!crack_url(nullptr, url, 0, true, &cracked)) return kHttpBadUrl;
  HttpTransfer* t = new (std::nothrow) HttpTransfer(settings);
  if (!t) return kHttpRequestNotCreated;
  *out = t;
  const size_t host_length = cracked.host.length();
  for (size_t i = 0; i < host_length; ++i) t->m_host[i] = ascii_lower(cracked.host.text[i]);
  t->m_port = cracked.port;
  if (!connection || connection->busy()) return kHttpNoConnection;
  connection->set_busy(true);
  t->m_connection = std::move(connection);
  t->m_multi = t->m_connection->multi();
  t->m_easy = t->m_connection->easy();
  return t->setup(cracked.full.text, verb, body, length);
}

Status HttpTransfer::setup(const char* url, const char* verb, const void* body, uint32_t length) {
  // Options of the previous request go; its connection and names stay.
  curl_easy_reset(m_easy);
  if (!verb) verb = "GET";
  if (!is_token(verb)) return kHttpRequestNotCreated;
  if (mem_alloc(kBufferBytes, &m_buffer) != kOk) return kHttpRequestNotCreated;
  m_capacity = kBufferBytes;

  bool ok = true;
  auto set = [&](CURLoption option, auto value) {
    ok = ok && curl_easy_setopt(m_easy, option, value) == CURLE_OK;
  };
  set(CURLOPT_URL, url);
  set(CURLOPT_PROTOCOLS_STR, "http,https");
  set(CURLOPT_REDIR_PROTOCOLS_STR, "http,https");
  set(CURLOPT_FOLLOWLOCATION, 1L);
  set(CURLOPT_MAXREDIRS, kMaxRedirects);
  set(CURLOPT_NOSIGNAL, 1L);
  set(CURLOPT_SUPPRESS_CONNECT_HEADERS, 1L);
  // Ending a transfer never waits for a name lookup: the resolver thread
  // is left to finish on its own.
  set(CURLOPT_QUICK_EXIT, 1L);
  if (m_settings.total_ms) set(CURLOPT_TIMEOUT_MS, static_cast<long>(m_settings.total_ms));
  if (m_settings.timeout_ms) {
    // libcurl's own limits; drive() also watches for silence to the
    // millisecond, which the low-speed limit (whole seconds) cannot.
    set(CURLOPT_CONNECTTIMEOUT_MS, static_cast<long>(m_settings.timeout_ms));
    set(CURLOPT_LOW_SPEED_LIMIT, 1L);
    set(CURLOPT_LOW_SPEED_TIME, static_cast<long>((m_settings.timeout_ms + 999) / 1000));
  }
  set(CURLOPT_HEADERFUNCTION, &HttpTransfer::on_header);
  set(CURLOPT_HEADERDATA, this);
  set(CURLOPT_WRITEFUNCTION, &HttpTransfer::on_body);
  set(CURLOPT_WRITEDATA, this);
  set(CURLOPT_NOPROGRESS, 0L);
  set(CURLOPT_XFERINFOFUNCTION, &HttpTransfer::on_progress);
  set(CURLOPT_XFERINFODATA, this);
  if (m_settings.user_agent && *m_settings.user_agent)
    set(CURLOPT_USERAGENT, m_settings.user_agent);
  if (is_loopback_host(m_host)) set(CURLOPT_NOPROXY, "*");

  // Always from the origin server, never from a cache on the way; no
  // 100-continue round trip before a body.
  for (const char* h : {"Pragma: no-cache", "Cache-Control: no-cache", "Expect:"}) {
    curl_slist* grown = curl_slist_append(m_request_headers, h);
    if (!grown) return kHttpRequestNotCreated;
    m_request_headers = grown;
  }
  set(CURLOPT_HTTPHEADER, m_request_headers);

  if (std::strcmp(verb, "GET") == 0 && length == 0) {
    set(CURLOPT_HTTPGET, 1L);
  } else if (std::strcmp(verb, "HEAD") == 0 && length == 0) {
    set(CURLOPT_NOBODY, 1L);
  } else {
    if (length > 0 || std::strcmp(verb, "POST") == 0) {
      set(CURLOPT_POSTFIELDSIZE_LARGE, static_cast<curl_off_t>(length));
      // Copied: the body must outlive the caller's buffer when a redirect
      // sends it again.
      set(CURLOPT_COPYPOSTFIELDS, length > 0 && body ? static_cast<const char*>(body) : "");
    }
    if (std::strcmp(verb, "POST") != 0) set(CURLOPT_CUSTOMREQUEST, verb);
  }
  if (!ok) return kHttpRequestNotCreated;
  if (curl_multi_add_handle(m_multi, m_easy) != CURLM_OK) return kHttpRequestNotCreated;
  m_added = true;
  return kOk;
}

Status HttpTransfer::await_headers() {
  drive(Goal::kHeaders);
  if (m_headers_done) return kOk;
  if (m_failure == Failure::kNone) fail(Failure::kCurl);  // ended without a reply
  const bool unreachable = m_curl_result == CURLE_COULDNT_RESOLVE_HOST ||
                           m_curl_result == CURLE_COULDNT_RESOLVE_PROXY ||
                           m_curl_result == CURLE_COULDNT_CONNECT;
  if (m_failure == Failure::kCurl && unreachable) return kHttpNoConnection;
  return connected() ? kHttpSendFailed : kHttpNoConnection;
}

void HttpTransfer::await_data() { drive(Goal::kData); }

uint32_t HttpTransfer::take(void* dst, uint32_t n) {
  const uint32_t count = n < buffered() ? n : buffered();
  if (count == 0) return 0;
  std::memcpy(dst, m_buffer + m_begin, count);
  m_begin += count;
  if (m_begin == m_end) m_begin = m_end = 0;
  return count;
}

int64_t HttpTransfer::content_length() const {
  curl_off_t length = -1;
  if (!m_easy || curl_easy_getinfo(m_easy, CURLINFO_CONTENT_LENGTH_DOWNLOAD_T, &length) != CURLE_OK)
    return -1;
  return length;
}

bool HttpTransfer::goal_met(Goal goal) const {
  return goal == Goal::kHeaders ? m_headers_done : buffered() > 0;
}

bool HttpTransfer::cancel_requested() const {
  return m_settings.cancel && m_settings.cancel->load(std::memory_order_acquire);
}

void HttpTransfer::fail(Failure why) {
  if (m_failure == Failure::kNone) m_failure = why;
}

bool HttpTransfer::connected() const {
  if (m_any_reply) return true;
  // libcurl records the peer's port once a TCP connection stands (before
  // any TLS handshake).
  long port = 0;
  return m_easy && curl_easy_getinfo(m_easy, CURLINFO_PRIMARY_PORT, &port) == CURLE_OK && port > 0;
}

void HttpTransfer::drive(Goal goal) {
  if (!m_added) {
    m_done = true;
    fail(Failure::kCurl);
    return;
  }
  m_last_activity = SteadyClock::now();
  for (;;) {
    if (goal_met(goal) || m_done) return;
    if (cancel_requested()) fail(Failure::kCancelled);
    if (m_settings.total_ms && SteadyClock::now() - m_started >= std::chrono::milliseconds(m_settings.total_ms))
      fail(Failure::kTimedOut);
    if (m_failure != Failure::kNone) {
      m_done = true;
      return;
    }
    if (m_paused && buffered() == 0) {
      // The buffer is empty: let libcurl hand over the chunk it holds.
      m_paused = false;
      if (curl_easy_pause(m_easy, CURLPAUSE_CONT) != CURLE_OK) fail(Failure::kCurl);
      continue;
    }
    int running = 0;
    if (curl_multi_perform(m_multi, &running) != CURLM_OK) {
      fail(Failure::kCurl);
      continue;
    }
    int queued = 0;
    while (CURLMsg* msg = curl_multi_info_read(m_multi, &queued)) {
      if (msg->msg != CURLMSG_DONE || msg->easy_handle != m_easy) continue;
      m_done = true;
      m_curl_result = msg->data.result;
      if (m_curl_result != CURLE_OK) fail(Failure::kCurl);
      // A reply that ends before its header block did still has its
      // headers when libcurl accepted it.
      if (m_curl_result == CURLE_OK) m_headers_done = true;
    }
    if (goal_met(goal) || m_done) return;

    int wait_ms = kPollSliceMs;
    if (m_settings.total_ms) {
      const int64_t left = static_cast<int64_t>(m_settings.total_ms) -
                           std::chrono::duration_cast<std::chrono::milliseconds>(SteadyClock::now() - m_started).count();
      if (left < wait_ms) wait_ms = left > 0 ? static_cast<int>(left) : 0;
    }
    if (m_settings.timeout_ms) {
      const auto idle = SteadyClock::now() - m_last_activity;
      const int64_t idle_ms = std::chrono::duration_cast<std::chrono::milliseconds>(idle).count();
      const int64_t left = static_cast<int64_t>(m_settings.timeout_ms) - idle_ms;
      if (left <= 0) {
        fail(Failure::kTimedOut);
        continue;
      }
      if (left < wait_ms) wait_ms = static_cast<int>(left);
    }
    if (curl_multi_poll(m_multi, nullptr, 0, wait_ms, nullptr) != CURLM_OK) fail(Failure::kCurl);
  }
}

bool HttpTransfer::redirect_allowed(const char* location, size_t length) const {
  char* base = nullptr;
  if (curl_easy_getinfo(m_easy, CURLINFO_EFFECTIVE_URL, &base) != CURLE_OK || !base) return false;
  GVector<char> target;
  if (target.insert(0, static_cast<uint32_t>(length), location) != 0 || target.push_back('\0') != 0)
    return false;
  // Resolved with the flags libcurl uses when it follows a Location.
  CrackedUrl cracked;
  if (!crack_url(base, target.data(), CURLU_URLENCODE | CURLU_ALLOW_SPACE, false, &cracked))
    return false;
  return cracked.port == m_port && equals_ignoring_case(cracked.host.text, m_host);
}

bool HttpTransfer::accept_header(const char* data, size_t n) {
  m_any_reply = true;
  m_last_activity = SteadyClock::now();
  if (m_headers_done) return true;  // trailers
  if (starts_with_ignoring_case(data, n, "HTTP/")) {
    // A status line opens the header block of the next reply.
    m_headers.resize(0);
    m_follows = false;
    m_declared = 0;
    size_t i = 5;
    while (i < n && data[i] != ' ') ++i;
    int code = 0;
    for (size_t k = i + 1; k < n && k < i + 4 && data[k] >= '0' && data[k] <= '9'; ++k)
      code = code * 10 + (data[k] - '0');
    m_code = code;
  }
  if (n > kMaxHeaderBytes - m_headers.size()) {
    fail(Failure::kHeadersTooLarge);
    return false;
  }
  if (m_headers.insert(m_headers.size(), static_cast<uint32_t>(n), data) != 0) {
    fail(Failure::kNoMemory);
    return false;
  }
  if (m_code >= 300 && m_code <= 399 && starts_with_ignoring_case(data, n, "location:")) {
    size_t b = 9, e = n;
    while (b < e && (data[b] == ' ' || data[b] == '\t')) ++b;
    while (e > b && (data[e - 1] == '\r' || data[e - 1] == '\n' || data[e - 1] == ' ' ||
                     data[e - 1] == '\t'))
      --e;
    if (e > b) {
      // libcurl follows this Location; it may only lead back to our host.
      if (!redirect_allowed(data + b, e - b)) {
        fail(Failure::kForeignRedirect);
        return false;
      }
      m_follows = true;
    }
  }
  if (starts_with_ignoring_case(data, n, "content-length:")) {
    size_t k = 15;
    while (k < n && (data[k] == ' ' || data[k] == '\t')) ++k;
    uint64_t declared = 0;
    // Saturates: a number past 32 bits is over any cap.
    for (; k < n && data[k] >= '0' && data[k] <= '9'; ++k)
      declared = declared > UINT32_MAX ? declared : declared * 10 + static_cast<uint64_t>(data[k] - '0');
    m_declared = declared;
  }
  const bool blank = (n == 2 && data[0] == '\r' && data[1] == '\n') || (n == 1 && data[0] == '\n');
  if (blank) {
    const bool interim = m_code >= 100 && m_code <= 199;
    if (!interim && !m_follows) {
      // A declared body over the cap is refused before any of it arrives.
      if (m_settings.max_body_bytes && m_declared > m_settings.max_body_bytes) {
        fail(Failure::kTooLarge);
        return false;
      }
      m_headers_done = true;
    }
  }
  return true;
}

bool HttpTransfer::accept_body(const char* data, size_t n) {
  m_any_reply = true;
  m_last_activity = SteadyClock::now();
  m_headers_done = true;
  if (m_settings.max_body_bytes && n > m_settings.max_body_bytes - m_body_received) {
    fail(Failure::kTooLarge);
    return false;
  }
  if (n > m_capacity - buffered()) {
    if (buffered() == 0) {
      // A chunk larger than the whole buffer: libcurl never hands over more
      // than its own receive buffer, so growing to it keeps memory bounded.
      if (n > UINT32_MAX / 2 || mem_realloc(n, &m_buffer) != kOk) {
        fail(Failure::kNoMemory);
        return false;
      }
      m_capacity = static_cast<uint32_t>(n);
    } else {
      m_paused = true;
      return false;
    }
  }
  if (n > m_capacity - m_end) {
    std::memmove(m_buffer, m_buffer + m_begin, buffered());
    m_end -= m_begin;
    m_begin = 0;
  }
  std::memcpy(m_buffer + m_end, data, n);
  m_end += static_cast<uint32_t>(n);
  m_body_received += n;
  return true;
}

size_t HttpTransfer::on_header(char* data, size_t size, size_t n, void* self) {
  const size_t total = size * n;
  return static_cast<HttpTransfer*>(self)->accept_header(data, total) ? total : 0;
}

size_t HttpTransfer::on_body(char* data, size_t size, size_t n, void* self) {
  auto* t = static_cast<HttpTransfer*>(self);
  const size_t total = size * n;
  if (t->accept_body(data, total)) return total;
  return t->m_paused ? CURL_WRITEFUNC_PAUSE : 0;
}

int HttpTransfer::on_progress(void* self, curl_off_t, curl_off_t, curl_off_t, curl_off_t ulnow) {
  auto* t = static_cast<HttpTransfer*>(self);
  if (t->cancel_requested()) {
    t->fail(Failure::kCancelled);
    return 1;
  }
  if (ulnow != t->m_uploaded) {
    t->m_uploaded = ulnow;
    t->m_last_activity = SteadyClock::now();
  }
  return 0;
}

}  // namespace zcore
