#pragma once
// The base of the query-service requests: small records whose only virtual
// operation is their destructor. The client's encode_request tells them
// apart.
namespace zcore::internal {

class QSRequestBase {
 public:
  QSRequestBase() = default;
  QSRequestBase(const QSRequestBase&) = default;
  QSRequestBase& operator=(const QSRequestBase&) = default;
  virtual ~QSRequestBase() = default;
};

}  // namespace zcore::internal
