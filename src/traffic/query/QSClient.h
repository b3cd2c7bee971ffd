#pragma once
// The query-service client: encodes requests into URLs of the map-server
// client it sends through, and carries the flag that tells a sender whether
// a reply handler has already disposed of a request's sink.
#include <cstdint>

namespace zcore {
class GHttp;
}

namespace zcore::internal {

class QSRequestBase;

class QSClient {
 public:
  explicit QSClient(GHttp* http_client = nullptr) : http(http_client) {}
  QSClient(const QSClient&) = delete;
  QSClient& operator=(const QSClient&) = delete;
  virtual ~QSClient() = default;

  // Writes the URL of the request for http_client into buffer ("http://qs."
  // host "/qs?" and the hexadecimal request, NUL-terminated): its length,
  // or -1 when there is no client, the request is not one this client
  // knows or invalid, or the URL does not fit in capacity bytes.
  virtual int32_t encode_request(GHttp* http_client, const QSRequestBase& request, char* buffer,
                                 uint32_t capacity);

  GHttp* http;
  // Set by a reply handler that disposed of a sink for a failed transfer.
  uint8_t failed = 0;
};

}  // namespace zcore::internal
