#include "common/http/HttpConnection.h"

#include <new>

namespace zcore {

std::shared_ptr<HttpConnection> HttpConnection::create() {
  std::shared_ptr<HttpConnection> c(new (std::nothrow) HttpConnection);
  if (!c) return nullptr;
  c->m_multi = curl_multi_init();
  c->m_easy = curl_easy_init();
  if (!c->m_multi || !c->m_easy) return nullptr;
  return c;
}

HttpConnection::~HttpConnection() {
  // The request handle goes first, then the connection.
  if (m_easy) curl_easy_cleanup(m_easy);
  if (m_multi) curl_multi_cleanup(m_multi);
}

}  // namespace zcore
