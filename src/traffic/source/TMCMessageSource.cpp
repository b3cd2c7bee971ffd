#include "traffic/source/TMCMessageSource.h"

#include "traffic/events/TMCEventTable.h"
#include "traffic/events/TMCExcludedEvents.h"

namespace zcore {

TMCMessageSource::TMCMessageSource(GHttp* http) : m_event_texts(http), m_quantifier_texts(http) {}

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
