#include "traffic/query/QSPendingRequests.h"

#include "common/containers/GVector.h"
#include "common/threads/Mutex.h"

namespace zcore::internal {
namespace {

struct Pending {
  const QSRequestContext* context;
  uint32_t count;
};

// Few contexts wait at a time (a message source has three), so a short
// vector scanned under a lock serves. Never destroyed: late replies may
// arrive during static destruction.
struct PendingTable {
  Mutex mutex;
  GVector<Pending> entries;
};

PendingTable& table() {
  static PendingTable* t = new PendingTable;
  return *t;
}

Pending* find(PendingTable& t, const QSRequestContext* context) {
  for (Pending& p : t.entries)
    if (p.context == context) return &p;
  return nullptr;
}

void erase(PendingTable& t, Pending* p) {
  const uint32_t i = static_cast<uint32_t>(p - t.entries.data());
  t.entries.erase(i, i + 1);
}

}  // namespace

bool note_qs_request(const QSRequestContext* context) {
  PendingTable& t = table();
  MutexLock lock(&t.mutex);
  if (Pending* p = find(t, context)) {
    ++p->count;
    return true;
  }
  return t.entries.push_back(Pending{context, 1}) == 0;
}

bool take_qs_reply(const QSRequestContext* context) {
  PendingTable& t = table();
  MutexLock lock(&t.mutex);
  Pending* p = find(t, context);
  if (!p) return false;
  if (--p->count == 0) erase(t, p);
  return true;
}

uint32_t pending_qs_requests(const QSRequestContext* context) {
  PendingTable& t = table();
  MutexLock lock(&t.mutex);
  const Pending* p = find(t, context);
  return p ? p->count : 0;
}

void withdraw_qs_requests(GHttp* http, const QSRequestContext* context) {
  (void)http;  // becomes: if (http) http->cancel_requests(context);
  PendingTable& t = table();
  MutexLock lock(&t.mutex);
  if (Pending* p = find(t, context)) erase(t, p);
}

}  // namespace zcore::internal
