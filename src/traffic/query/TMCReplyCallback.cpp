#include "traffic/query/TMCReplyCallback.h"

#include "mapdata/container/GMemQNodeFile.h"
#include "traffic/query/QSPendingRequests.h"
#include "traffic/query/QSReplyHandler.h"

namespace zcore {
namespace {

thread_local internal::StartScope* t_scope = nullptr;

}  // namespace

namespace internal {

StartScope::StartScope(const GMemQNodeFile* sink) : m_sink(sink), m_outer(t_scope) { t_scope = this; }
StartScope::~StartScope() { t_scope = m_outer; }
StartScope* StartScope::current() { return t_scope; }

void dispose_qs_sink(GMemQNodeFile* sink) {
  if (!sink) return;
  sink->close();
  sink->remove_reference();
}

}  // namespace internal

void tmc_reply_callback(void* context, bool success, GMemQNodeFile* sink) {
  internal::StartScope* starting = internal::StartScope::current();
  if (starting && !starting->holds(sink)) starting = nullptr;
  if (!context) {
    // A refusal during the start stays the sender's to dispose of.
    if (!starting) internal::dispose_qs_sink(sink);
    return;
  }
  if (starting) starting->mark_taken();
  auto* c = static_cast<internal::QSRequestContext*>(context);
  // A withdrawn context may be gone: it is not touched.
  internal::QSReplyHandler* handler = internal::take_qs_reply(c, sink) ? c->reply_handler() : nullptr;
  if (!handler) {
    internal::dispose_qs_sink(sink);
    return;
  }
  handler->on_reply(c, success, sink);
}

}  // namespace zcore
