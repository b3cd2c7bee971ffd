/*
 * Sets up a traffic message source with its caches, client and resolver, and holds the filter that
 * decides which messages are displayable.
 */
#include "traffic/source/TMCMessageSource.h"

#include <new>

#include "traffic/events/TMCEventTable.h"
#include "traffic/events/TMCExcludedEvents.h"
#include "traffic/location/GTmcLocationResolver.h"

namespace zcore {

// The location context keeps a reference to m_geometry_client and uses it in its destructor, so
// the client must stay declared before it: it is then built first and destroyed later.
TMCMessageSource::TMCMessageSource(GMapDataManager* manager, GHttp* http, uint32_t text_selector,
                                   uint32_t lookahead_km)
    : m_manager(manager),
      m_event_texts(http),
      m_quantifier_texts(http),
      m_geometry_client(http),
      m_location_context(m_geometry_client),
      m_resolver(manager ? new (std::nothrow) GTmcLocationResolver(manager) : nullptr),
      m_text_selector(text_selector),
      m_lookahead_km(lookahead_km) {}

// Defined here because the unique_ptr needs the complete resolver type to delete it.
TMCMessageSource::~TMCMessageSource() = default;

bool TMCMessageSource::event_allowed(uint32_t code) {
  TMCEventInfo info;
  if (lookup_tmc_event(code, info) != 0) return false;
  if (info.nature() != TMCEventInfo::kInformation) return false;
  return !is_excluded_tmc_event(code);
}

bool TMCMessageSource::is_displayable(const TMCMessage& message) {
  if (event_allowed(message.get_event_code())) return true;
  for (const TMCEvent& e : message.get_further_events())
    if (event_allowed(e.get_code())) return true;
  return false;
}

}  // namespace zcore
