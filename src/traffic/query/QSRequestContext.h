#pragma once
// What a query-service request names as its context: any object derived
// from this base, whose second word (after its interface) is the reply
// handler that receives the request's reply.
namespace zcore::internal {

class QSReplyHandler;

class QSRequestContext {
 public:
  explicit QSRequestContext(QSReplyHandler* handler) : m_reply_handler(handler) {}
  QSRequestContext(const QSRequestContext&) = delete;
  QSRequestContext& operator=(const QSRequestContext&) = delete;
  virtual ~QSRequestContext() = default;

  QSReplyHandler* reply_handler() const { return m_reply_handler; }

 private:
  QSReplyHandler* m_reply_handler;
};

}  // namespace zcore::internal
