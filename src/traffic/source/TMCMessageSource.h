#pragma once
// The engine's source of traffic messages, as far as it stands: the event
// filter that decides which messages are displayable, the query-service
// requests, and the texts of events and whole messages from the server's
// event and quantifier texts. The message list and location resolution
// join it later.
//
// Texts come from two caches; a text that is not cached yet is requested
// from the server and the operation fails for the moment, so a later call
// finds it once the reply has been stored. Every such call sends the
// request again until the reply is in.
#include <cstdint>

#include "common/text/GString.h"
#include "traffic/messages/TMCMessage.h"
#include "traffic/query/TMCTextProvider.h"

namespace zcore {

class GHttp;

namespace internal {
class QSClient;
class QSRequestBase;
class QSRequestContext;
}  // namespace internal

class TMCMessageSource {
 public:
  // Names of the package requests for event and quantifier texts.
  static constexpr const char* kEventTextRequest = "tmcinfo";
  static constexpr const char* kQuantifierTextRequest = "tmcquant";

  // Texts are requested through http (null: never requested).
  explicit TMCMessageSource(GHttp* http);
  TMCMessageSource(const TMCMessageSource&) = delete;
  TMCMessageSource& operator=(const TMCMessageSource&) = delete;

  // The event filter: the code has a row, is an information event and is
  // not excluded.
  static bool event_allowed(uint32_t code);
  // The primary event passes the filter, or else one of the further events.
  static bool is_displayable(const TMCMessage& message);

  // Sends a request through the client into a new reply sink, its reply
  // going to the context's handler: 0 when the transfer has started, -1
  // otherwise. A failed send leaves no sink behind; a sink is disposed of
  // once, by the handler when the client refused the start at once, else
  // here.
  static int32_t send_request(internal::QSClient& client, const internal::QSRequestBase& request,
                              internal::QSRequestContext* context);

  // The "first" key of a quantifier text: the type shifted left by 8, with
  // the value's low byte for types below 6, plus 1.
  static uint32_t quantifier_key(uint32_t type, int32_t value);

  // 0 with the text from the provider, or -1 after sending its request.
  static int32_t fetch_event_text(TMCTextProvider& provider, uint32_t code, uint32_t selector, GString& out);
  static int32_t fetch_quantifier_text(TMCTextProvider& provider, uint32_t type, int32_t value,
                                       uint32_t selector, GString& out);

  // The text of one event with its quantifier (-1: none): 0, or -1 (out
  // unchanged) while a text is missing or the templates do not fit.
  int32_t event_text(uint32_t code, int16_t quantifier, GString& out);
  // The primary event's text followed by ", " and the text of each further
  // event that has one: 0, or -1 (out unchanged) when the primary event has
  // no text.
  int32_t describe(const TMCMessage& message, GString& out);

  TMCTextProvider& event_texts() { return m_event_texts; }
  TMCTextProvider& quantifier_texts() { return m_quantifier_texts; }
  uint32_t text_selector() const { return m_text_selector; }
  // Passed unchanged as the second key of every text request.
  void set_text_selector(uint32_t selector) { m_text_selector = selector; }

 private:
  TMCTextProvider m_event_texts;
  TMCTextProvider m_quantifier_texts;
  uint32_t m_text_selector = 0;
};

}  // namespace zcore
