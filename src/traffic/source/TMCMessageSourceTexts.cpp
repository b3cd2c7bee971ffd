// The query-service side of the message source: sending requests and the
// texts of events and messages.
#include <new>

#include "mapdata/container/GMemQNodeFile.h"
#include "mapdata/online/GHttp.h"
#include "traffic/events/TMCEventTable.h"
#include "traffic/query/PkgQSRequest.h"
#include "traffic/query/QSPendingRequests.h"
#include "traffic/query/QSProtocol.h"
#include "traffic/query/QSSinkIds.h"
#include "traffic/query/TMCReplyCallback.h"
#include "traffic/source/TMCMessageSource.h"
#include "traffic/text/TMCQuantifierFormat.h"
#include "traffic/text/TMCSubstitute.h"

namespace zcore {
namespace {

constexpr uint32_t kEventTextFlag = 1;
constexpr uint32_t kQuantifierTextFlag = 0;
// Below this type the quantifier's value is part of its text's key.
constexpr uint32_t kFirstNumericType = 6;
// Types 6 to 12 are formatted as numbers; event_text fails for a higher one.
constexpr uint32_t kLastNumericType = 12;

// A miss sends the request and returns -1 whether or not the send worked. The provider is passed
// as the context, so the reply lands in the same cache that was searched.
int32_t fetch_text(TMCTextProvider& provider, const internal::PkgQSRequest& request, GString& out) {
  GString text;
  if (provider.find_text(request.first, request.second, text) >= 0) {
    out = text;
    return 0;
  }
  TMCMessageSource::send_request(provider.client(), request, &provider);
  return -1;
}

}  // namespace

int32_t TMCMessageSource::send_request(internal::QSClient& client, const internal::QSRequestBase& request,
                                       internal::QSRequestContext* context) {
  if (!client.http) return -1;
  const int32_t id = internal::next_qs_sink_id();
  GMemQNodeFile* sink = new (std::nothrow) GMemQNodeFile(static_cast<uint32_t>(id), nullptr, true);
  if (!sink) return -1;
  // This is the reference that dispose_qs_sink drops, whether the reply side or this method calls
  // it.
  sink->add_reference();

  // Cleared before the start, because a refusal can set it from inside start_request. The early
  // returns above leave it as it was.
  client.failed = 0;
  char url[internal::kQSUrlBytes];
  bool started = false;
  bool taken = false;
  // The request is noted before the start, since the callback may run before start_request returns
  // and passes a reply on only if take_qs_reply accepts it. Encoding comes first, so a request
  // that cannot be encoded is never noted.
  if (client.encode_request(client.http, request, url, sizeof url) >= 0 &&
      (!context || internal::note_qs_request(context, sink))) {
    // A refused start has been reported through the callback already; the
    // scope tells whether that handed the sink on.
    internal::StartScope scope(sink);
    started = client.http->start_request(url, sink, tmc_reply_callback, context) == 0;
    taken = scope.sink_taken();
  }
  // From here the sink belongs to the reply side and may already be gone, so it is not touched
  // again.
  if (started) return 0;
  // A refused sink that the callback handed on is its handler's (which
  // disposes of it and sets failed); any other is still ours.
  if (!taken) internal::dispose_qs_sink(sink);
  // Covers the failures that never reach a handler too, such as a request that could not be
  // encoded.
  client.failed = 1;
  return -1;
}

// Type 2 with value 5 gives 0x206, type 7 gives 0x701 for every value. The added 1 causes no clash
// between types: type 2 ends at 0x300 with value 255, and type 3 starts at 0x301.
uint32_t TMCMessageSource::quantifier_key(uint32_t type, int32_t value) {
  uint32_t key = (type & 0xFF) << 8;
  if (type < kFirstNumericType) key |= static_cast<uint32_t>(value) & 0xFF;
  return key + 1;
}

int32_t TMCMessageSource::fetch_event_text(TMCTextProvider& provider, uint32_t code, uint32_t selector,
                                           GString& out) {
  return fetch_text(provider, internal::PkgQSRequest(kEventTextRequest, code, selector, kEventTextFlag), out);
}

int32_t TMCMessageSource::fetch_quantifier_text(TMCTextProvider& provider, uint32_t type, int32_t value,
                                                uint32_t selector, GString& out) {
  return fetch_text(
      provider, internal::PkgQSRequest(kQuantifierTextRequest, quantifier_key(type, value), selector, kQuantifierTextFlag),
      out);
}

int32_t TMCMessageSource::event_text(uint32_t code, int16_t quantifier, GString& out) {
  TMCEventInfo info;
  if (lookup_tmc_event(code, info) != 0) return -1;
  GString event_template;
  // The quantifier's text is asked for only once this one is cached, so with both missing it takes
  // two replies, one after the other, before the call succeeds.
  if (fetch_event_text(m_event_texts, code, m_text_selector, event_template) != 0) return -1;
  const uint32_t type = info.quantifier_type();
  if (type == TMCEventInfo::kNoQuantifier) {
    out = event_template;
    return 0;
  }
  // The event takes a quantifier but the message brings none, so a default string is substituted.
  if (quantifier == TMCMessage::kNoQuantifier) return tmc_substitute(event_template, GString(), out);

  GString quantifier_text;
  if (fetch_quantifier_text(m_quantifier_texts, type, quantifier, m_text_selector, quantifier_text) != 0)
    return -1;
  // Below type 6 the fetched text already belongs to the value. From 6 on it is a template shared
  // by all values: the number goes into it, and the result goes into the event's template.
  if (type >= kFirstNumericType) {
    GString number;
    GString worded;
    if (type > kLastNumericType || format_tmc_quantifier(type, quantifier, number) != 0 ||
        tmc_substitute(quantifier_text, number, worded) != 0)
      return -1;
    quantifier_text = worded;
  }
  return tmc_substitute(event_template, quantifier_text, out);
}

int32_t TMCMessageSource::describe(const TMCMessage& message, GString& out) {
  GString text;
  if (event_text(message.get_event_code(), message.get_quantifier(), text) != 0) return -1;
  for (const TMCEvent& e : message.get_further_events()) {
    GString further;
    // The skipped event's missing text has been requested by this call, so a later call may give a
    // longer description. The separator is added only after success, so none is left dangling.
    if (event_text(e.get_code(), e.get_quantifier(), further) != 0) continue;
    text.append(u", ");
    text.append(further);
  }
  out = text;
  return 0;
}

}  // namespace zcore
