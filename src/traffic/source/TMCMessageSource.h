#pragma once
// The engine's source of traffic messages: the current messages (hosts
// fill `messages`), the event filter that decides which are displayable,
// the query-service requests, the texts of events and whole messages from
// the server's event and quantifier texts, and the resolution of message
// locations to road elements, names and a polyline from the map data's
// TMC tables, with the server's street geometry as the fallback.
//
// Texts come from two caches; a text that is not cached yet is requested
// from the server and the operation fails for the moment, so a later call
// finds it once the reply has been stored. Every such call sends the
// request again until the reply is in.
#include <cstdint>
#include <memory>

#include "common/containers/GVector.h"
#include "common/text/GString.h"
#include "traffic/messages/TMCMessage.h"
#include "traffic/query/QSClient.h"
#include "traffic/query/TMCTextProvider.h"
#include "traffic/source/TMCLocationContext.h"

namespace zcore {

class GGeoArea;
class GGeoArea_bbox;
class GHttp;
class GMapDataManager;
class GTmcLocationResolver;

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

  // Texts and street geometries are requested through http (null: never
  // requested); locations are resolved from the manager's map data (null:
  // never resolved locally, the resolver pointer stays null).
  TMCMessageSource(GMapDataManager* manager, GHttp* http, uint32_t text_selector, uint32_t lookahead_km);
  explicit TMCMessageSource(GHttp* http) : TMCMessageSource(nullptr, http, 0, 0) {}
  ~TMCMessageSource();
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

  // Resolves the message's location over the area and installs the road
  // elements, their names (one per road and route name) and the chained
  // polyline as its new body: 0, also when it was resolved already. When
  // the location does not resolve locally, a geometry the server sent for
  // it (stored by location_context) is installed instead (0); without one
  // a street-geometry request for the area's centre is sent, its reply
  // going to context (-1). -1 without resolver.
  int32_t resolve_location(TMCMessage& message, const GGeoArea& area, internal::QSRequestContext* context);
  // resolve_location when the message wants resolution (no names or no
  // elements): -1 when that fails, else 0.
  int32_t resolve_if_wanted(TMCMessage& message, const GGeoArea& area, internal::QSRequestContext* context);
  // The smallest distance in metres from the point to one of the
  // message's location points (resolved first, replies going to
  // location_context): 0, or -1 when resolution failed or there is no
  // point (metres then stays 0xFFFFFFFF).
  int32_t distance_to(TMCMessage& message, const GGeoArea& area, const PackedGeoCoordinate& point,
                      uint32_t& metres);
  // The bounding box of the location points into out (origin and size): 0
  // when the largest x is not 0; -1 when resolution failed (out unchanged)
  // or without points (origin all ones, size 1 x 1).
  int32_t bounds_of(TMCMessage& message, const GGeoArea& area, GGeoArea_bbox& out);

  // The radius in kilometres within which guidance looks for events ahead.
  uint32_t get_lookahead_km() const { return m_lookahead_km; }

  TMCTextProvider& event_texts() { return m_event_texts; }
  TMCTextProvider& quantifier_texts() { return m_quantifier_texts; }
  internal::QSClient& geometry_client() { return m_geometry_client; }
  TMCLocationContext& location_context() { return m_location_context; }
  GTmcLocationResolver* resolver() { return m_resolver.get(); }
  uint32_t text_selector() const { return m_text_selector; }
  // Passed unchanged as the second key of every text request.
  void set_text_selector(uint32_t selector) { m_text_selector = selector; }

  // The current messages, walked first to last by their users.
  GVector<TMCMessage> messages;

 private:
  GMapDataManager* m_manager;
  TMCTextProvider m_event_texts;
  TMCTextProvider m_quantifier_texts;
  internal::QSClient m_geometry_client;
  TMCLocationContext m_location_context;
  std::unique_ptr<GTmcLocationResolver> m_resolver;
  uint32_t m_text_selector = 0;
  uint32_t m_lookahead_km = 0;
};

}  // namespace zcore
