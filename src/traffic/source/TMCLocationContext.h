#pragma once
// The context of street-geometry requests: its reply handler stores the
// geometry of each well-formed reply under the location the reply repeats
// (country, table, location, direction, extent), where resolution finds
// it before it would ask the server again. Destroying the context
// withdraws its requests still under way.
#include <cstdint>

#include "common/containers/SimpleHashTable.h"
#include "traffic/messages/TMCMessageBody.h"
#include "traffic/query/QSClient.h"
#include "traffic/query/QSGeometryReply.h"
#include "traffic/query/QSReplyHandler.h"
#include "traffic/query/QSRequestContext.h"

namespace zcore {

namespace internal {

// Parses a geometry reply into its context's store, then disposes of the
// sink. Stateless: one instance serves every context.
class QSGeometryReplyHandler : public QSReplyHandler {
 public:
  void on_reply(QSRequestContext* context, bool success, GMemQNodeFile* sink) override;
  static QSGeometryReplyHandler& instance();
};

}  // namespace internal

class TMCLocationContext : public internal::QSRequestContext {
 public:
  // The client whose requests name this context (its failed flag is set
  // for a failed transfer).
  explicit TMCLocationContext(internal::QSClient& client);
  ~TMCLocationContext() override;

  // Stores (or replaces) the reply's geometry under its location: 0, or -1
  // when memory runs out.
  int32_t store(const internal::QSGeometryReply& reply);
  // The stored geometry (names, ids, points, country and table) of a
  // location, or null.
  const TMCMessageBody* find(uint32_t country, uint32_t table, uint32_t location, uint32_t direction,
                             uint32_t extent) const;
  uint32_t stored_count() const { return m_geometries.size(); }

  internal::QSClient& client() { return m_client; }

 private:
  internal::QSClient& m_client;
  SimpleHashTable m_geometries;
};

}  // namespace zcore
