#include "traffic/query/QSPendingRequests.h"

#include "common/containers/GVector.h"
#include "common/threads/Mutex.h"
#include "mapdata/online/GHttp.h"
#include "traffic/query/QSReplyHandler.h"

namespace zcore::internal {
namespace {

// One request under way: its context and the sink it fills.
struct Pending {
  const QSRequestContext* context;
  GMemQNodeFile* sink;
};

// Few requests wait at a time (a message source has three contexts), so a
// short vector scanned under a lock serves. Never destroyed: late replies may
// arrive during static destruction.
struct PendingTable {
  Mutex mutex;
  GVector<Pending> entries;
};

PendingTable& table() {
  static PendingTable* t = new PendingTable;
  return *t;
}

// The note of this sink by this context. A reply is matched by both, so a
// stray reply cannot take the note of another request of the context.
Pending* find(PendingTable& t, const QSRequestContext* context, const GMemQNodeFile* sink) {
  for (Pending& p : t.entries)
    if (p.context == context && p.sink == sink) return &p;
  return nullptr;
}

void erase(PendingTable& t, Pending* p) {
  const uint32_t i = static_cast<uint32_t>(p - t.entries.data());
  t.entries.erase(i, i + 1);
}

}  // namespace

bool note_qs_request(const QSRequestContext* context, GMemQNodeFile* sink) {
  PendingTable& t = table();
  MutexLock lock(&t.mutex);
  return t.entries.push_back(Pending{context, sink}) == 0;
}

bool take_qs_reply(const QSRequestContext* context, const GMemQNodeFile* sink) {
  PendingTable& t = table();
  MutexLock lock(&t.mutex);
  Pending* p = find(t, context, sink);
  if (!p) return false;
  erase(t, p);
  return true;
}

uint32_t pending_qs_requests(const QSRequestContext* context) {
  PendingTable& t = table();
  MutexLock lock(&t.mutex);
  uint32_t count = 0;
  for (const Pending& p : t.entries) count += p.context == context;
  return count;
}

void withdraw_qs_requests(GHttp* http, const QSRequestContext* context) {
  GVector<GMemQNodeFile*> sinks;
  {
    PendingTable& t = table();
    MutexLock lock(&t.mutex);
    for (uint32_t i = t.entries.size(); i-- > 0;) {
      if (t.entries[i].context != context) continue;
      // A sink that cannot be kept for disposal stays with its transfer,
      // whose late reply the callback disposes of.
      if (http && sinks.push_back(t.entries[i].sink) != 0) continue;
      t.entries.erase(i, i + 1);
    }
  }
  if (!http) return;
  // Dropped without a callback: the sinks of the dropped requests are ours.
  http->cancel_requests(const_cast<QSRequestContext*>(context));
  for (GMemQNodeFile* sink : sinks) dispose_qs_sink(sink);
}

}  // namespace zcore::internal
