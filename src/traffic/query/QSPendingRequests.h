#pragma once
// The request contexts that wait for replies, so that a reply whose context
// has gone is dropped instead of reaching freed memory. A sender notes each
// started request; the reply callback takes the note before it calls the
// context's handler; a context that goes away withdraws its requests.
#include <cstdint>

namespace zcore {
class GHttp;
class GMemQNodeFile;
}

namespace zcore::internal {

class QSRequestContext;

// One more request of the context is under way, filling sink; false when
// it cannot be noted (out of memory): the request must not be sent.
bool note_qs_request(const QSRequestContext* context, GMemQNodeFile* sink);

// A reply of the context arrived in sink: true when the context still waits
// for it (the note is taken), false when it has withdrawn the request or
// never noted the sink.
bool take_qs_reply(const QSRequestContext* context, const GMemQNodeFile* sink);

// Requests of the context still under way.
uint32_t pending_qs_requests(const QSRequestContext* context);

// Withdraws every request of the context sent through http: the client
// drops them without calling back and their sinks are disposed of here.
// Called by a context's destructor. Without a client only the notes go;
// a late reply is then disposed of by the reply callback.
void withdraw_qs_requests(GHttp* http, const QSRequestContext* context);

}  // namespace zcore::internal
