#pragma once
// A libcurl multi handle with one request handle, kept from one request to
// the next so that the next request reuses the open connection (keep-alive)
// and the names already resolved. One transfer at a time uses it; a client
// whose connection is still busy (its response not yet deleted) makes a new
// one. The last holder frees the handles, on its own thread.
#include <curl/curl.h>

#include <atomic>
#include <memory>

namespace zcore {

class HttpConnection {
 public:
  // Null when libcurl or memory fails.
  static std::shared_ptr<HttpConnection> create();

  ~HttpConnection();
  HttpConnection(const HttpConnection&) = delete;
  HttpConnection& operator=(const HttpConnection&) = delete;

  CURLM* multi() const { return m_multi; }
  CURL* easy() const { return m_easy; }

  // A transfer holds the request handle.
  bool busy() const { return m_busy.load(std::memory_order_acquire); }
  void set_busy(bool busy) { m_busy.store(busy, std::memory_order_release); }

 private:
  HttpConnection() = default;

  CURLM* m_multi = nullptr;
  CURL* m_easy = nullptr;
  std::atomic<bool> m_busy{false};
};

}  // namespace zcore
