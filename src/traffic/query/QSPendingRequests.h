#pragma once
// The request contexts that wait for replies, so that a reply whose context
// has gone is dropped instead of reaching freed memory. A sender notes each
// started request; the reply callback takes the note before it calls the
// context's handler; a context that goes away withdraws its requests.
#include <cstdint>

namespace zcore {
class GHttp;
}

namespace zcore::internal {

class QSRequestContext;

// One more request of the context is under way; false when it cannot be
// noted (out of memory): the request must not be sent.
bool note_qs_request(const QSRequestContext* context);

// A reply of the context arrived: true when the context still waits (one
// note is taken), false when it has withdrawn its requests.
bool take_qs_reply(const QSRequestContext* context);

// Requests of the context still under way.
uint32_t pending_qs_requests(const QSRequestContext* context);

// Withdraws every request of the context sent through http: their replies
// will not reach it. Called by a context's destructor.
//
// The map-server client cannot yet drop one requester's transfers, so for
// now the context's notes are forgotten and its late replies are disposed
// of by the reply callback. Once GHttp offers cancel_requests(context)
// (which drops queued and running requests of a context without calling
// back), this becomes http->cancel_requests(context) before the notes go.
void withdraw_qs_requests(GHttp* http, const QSRequestContext* context);

}  // namespace zcore::internal
