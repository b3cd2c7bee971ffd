#pragma once
// A cache of query-service texts keyed by (first, second), with the client
// that asks the server for missing ones. The provider is itself the context
// of its requests: its reply handler stores the text of each well-formed
// reply under the keys the reply repeats. A message source owns one
// provider for event texts and one for quantifier texts.
//
// Destroying a provider withdraws its requests still under way, so late
// replies never reach it.
#include <cstdint>

#include "common/containers/SimpleHashTable.h"
#include "common/text/GString.h"
#include "traffic/query/QSClient.h"
#include "traffic/query/QSReplyHandler.h"
#include "traffic/query/QSRequestContext.h"

namespace zcore {

class GHttp;

namespace internal {

// Parses a text reply into its provider's cache, then disposes of the
// sink. Stateless: one instance serves every provider.
class QSTextReplyHandler : public QSReplyHandler {
 public:
  void on_reply(QSRequestContext* context, bool success, GMemQNodeFile* sink) override;
  static QSTextReplyHandler& instance();
};

}  // namespace internal

class TMCTextProvider : public internal::QSRequestContext {
 public:
  explicit TMCTextProvider(GHttp* http);
  ~TMCTextProvider() override;

  // 0 and the text when the cache holds one for (first, second), else -1
  // (out unchanged).
  virtual int32_t find_text(uint32_t first, uint32_t second, GString& out) const;

  // Stores (or replaces) the text of (first, second): 0, or -1 when memory
  // runs out.
  int32_t store_text(uint32_t first, uint32_t second, const GString& text);
  uint32_t text_count() const { return m_texts.size(); }

  internal::QSClient& client() { return m_client; }

 private:
  internal::QSClient m_client;
  SimpleHashTable m_texts;
};

}  // namespace zcore
