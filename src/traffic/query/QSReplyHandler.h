#pragma once
// Receives the replies of query-service requests on the host's thread. The
// handler owns the sink it is given: it reads what it needs and disposes of
// it (dispose_qs_sink). A failed transfer (also a start that was refused at
// once) sets the context's client's failed flag, so the sender knows the
// sink is gone.
#include "traffic/query/QSRequestContext.h"

namespace zcore {
class GMemQNodeFile;
}

namespace zcore::internal {

class QSReplyHandler {
 public:
  virtual ~QSReplyHandler() = default;
  virtual void on_reply(QSRequestContext* context, bool success, GMemQNodeFile* sink) = 0;
};

// Closes a reply sink (so it is not stored) and drops it.
void dispose_qs_sink(GMemQNodeFile* sink);

}  // namespace zcore::internal
