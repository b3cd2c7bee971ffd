/*
 * Drives one HttpTransfer at a time over a shared connection. After open succeeds, request
 * replaces the old transfer, waits for headers, maps the status and then waits for body data. The
 * client owns the transfer until take_response passes it to an HttpResponse, after which header
 * queries come back empty.
 */
#include "common/http/HttpClient.h"

#include <cstring>

#include "common/http/HttpConnection.h"
#include "common/http/HttpResponse.h"
#include "common/http/HttpTransfer.h"

namespace zcore {

// If the allocation fails the pointer stays null, and request sends an empty user agent instead.
HttpClient::HttpClient(const char* user_agent) {
  if (!user_agent) user_agent = "";
  const size_t n = std::strlen(user_agent);
  m_user_agent.reset(new (std::nothrow) char[n + 1]);
  if (m_user_agent) std::memcpy(m_user_agent.get(), user_agent, n + 1);
}

HttpClient::~HttpClient() { close_request(); }

Status HttpClient::open() {
  if (m_open) return kOk;
  // A failure leaves m_open false, so a later call tries again.
  if (HttpTransfer::global_init() != kOk) return kHttpOpenFailed;
  m_open = true;
  return kOk;
}

void HttpClient::close_request() {
  delete m_transfer;
  m_transfer = nullptr;
}

uint32_t HttpClient::map_status(uint32_t code) {
  // Single codes are tested before the ranges that contain them: 404 stays 404 while 403 becomes
  // 400, and 502 stays while 503 becomes 500.
  if (code == 0) return 500;  // no status could be had
  if (code >= 100 && code <= 399) return 200;
  if (code == 401 || code == 404) return code;
  if (code >= 400 && code <= 499) return 400;
  if (code == 502) return 502;
  if (code >= 500 && code <= 599) return 500;
  return 400;
}

Status HttpClient::request(const char* url, const char* verb, uint32_t* status, const void* body,
                           uint32_t length) {
  if (!m_open) return kHttpNoConnection;
  // The old transfer must go before m_transfer is overwritten, or it would leak. Resetting the
  // length keeps a failed request from reporting the previous reply's.
  close_request();
  m_content_length = 0;

  HttpSettings settings{m_timeout_ms, m_user_agent ? m_user_agent.get() : "", m_cancel};
  settings.max_body_bytes = m_max_body_bytes;
  settings.total_ms = m_total_ms;
  // A response still reading holds the connection: this request gets its own.
  if (!m_connection || m_connection->busy()) m_connection = HttpConnection::create();
  Status s = HttpTransfer::create(url, verb, body, length, settings, m_connection, &m_transfer);
  if (s != kOk) return s;
  s = m_transfer->await_headers();
  if (s != kOk) return s;

  const int64_t declared = m_transfer->content_length();
  // Clamped rather than truncated: a declared 5 GiB reports UINT32_MAX, not 1 GiB.
  m_content_length = declared <= 0 ? 0 : declared > UINT32_MAX ? UINT32_MAX
                                                                 : static_cast<uint32_t>(declared);
  const uint32_t mapped = map_status(static_cast<uint32_t>(m_transfer->response_code()));
  // Written before the check so that the caller also has the code when kHttpBadStatus is returned.
  if (status) *status = mapped;
  if (mapped != 200) return kHttpBadStatus;

  m_transfer->await_data();
  return m_transfer->buffered() > 0 ? kOk : kHttpNoBody;
}

Status HttpClient::query_headers(GVector<char>& out) const {
  out.resize(0);
  if (!m_transfer) return kOk;
  const GVector<char>& raw = m_transfer->raw_headers();
  if (raw.empty()) return kOk;
  return out.insert(0, raw.size(), raw.data()) == 0 ? kOk : Status{1};
}

Status HttpClient::query_headers(GVector<char16_t>& out) const {
  out.resize(0);
  if (!m_transfer) return kOk;
  const GVector<char>& raw = m_transfer->raw_headers();
  if (out.reserve(raw.size()) != 0) return 1;
  // Header bytes widen one to one (ISO 8859-1, which holds ASCII).
  for (char c : raw) out.push_back(static_cast<char16_t>(static_cast<unsigned char>(c)));
  return kOk;
}

Status HttpClient::take_response(HttpResponse** out) {
  *out = nullptr;
  if (!m_transfer) return kHttpNoResponse;
  // If this allocation fails, the transfer stays with the client and can still be queried or
  // closed.
  HttpResponse* response = new (std::nothrow) HttpResponse(m_transfer);
  if (!response) return kHttpNoResponse;
  // Ownership has moved to the response; without this, close_request would delete a transfer still
  // in use.
  m_transfer = nullptr;
  *out = response;
  return kOk;
}

}  // namespace zcore
