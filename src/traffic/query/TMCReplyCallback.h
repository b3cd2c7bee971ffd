#pragma once
// The completion callback that every query-service request hands to the
// map-server client: it passes the reply to the reply handler of the
// request's context (a QSRequestContext), which owns the sink from then on.
//
// A reply nobody waits for is disposed of here: one whose context has
// withdrawn its requests, and one of a request sent without context once
// its transfer has run. A start refused at once without context leaves the
// sink to the sender, who disposes of it (see StartScope).
namespace zcore {

class GMemQNodeFile;

void tmc_reply_callback(void* context, bool success, GMemQNodeFile* sink);

namespace internal {

// Marks, on the calling thread, the start of a request with this sink. A
// client that refuses a start at once reports it through the callback
// before the start returns; the scope records whether the callback handed
// the sink on (to a handler, which then owns it), so the sender disposes of
// a refused sink exactly when nobody else did.
class StartScope {
 public:
  explicit StartScope(const GMemQNodeFile* sink);
  ~StartScope();
  StartScope(const StartScope&) = delete;
  StartScope& operator=(const StartScope&) = delete;

  bool sink_taken() const { return m_taken; }

  // The innermost scope of the calling thread, or null.
  static StartScope* current();
  bool holds(const GMemQNodeFile* sink) const { return sink == m_sink; }
  void mark_taken() { m_taken = true; }

 private:
  const GMemQNodeFile* m_sink;
  bool m_taken = false;
  StartScope* m_outer;
};

}  // namespace internal
}  // namespace zcore
