/*
 * Forwards location updates to registered listeners through a list that the source owns on the
 * heap. If that list could not be allocated, adding, removing and notifying all do nothing. The
 * listeners themselves are not owned, so each must be removed before it is destroyed.
 */
#include "zgeo/LocationSource.h"

#include <new>

#include "ListenerVector.h"
#include "zgeo/Location.h"
#include "zgeo/LocationSourceListener.h"

namespace zgeo {

LocationSourceListener::~LocationSourceListener() = default;

LocationSource::LocationSource(const ustring& type)
    : m_listeners(new (std::nothrow) zcore::ListenerVector<LocationSourceListener>), m_type(type) {}

LocationSource::~LocationSource() { delete m_listeners; }

void LocationSource::do_add_listener(LocationSourceListener* listener) {
  if (m_listeners) m_listeners->add_listener(listener);
}

void LocationSource::do_remove_listener(LocationSourceListener* listener) {
  if (m_listeners) m_listeners->remove_listener(listener);
}

// A listener cannot remove itself from inside on_location_changed, because the list ignores
// changes during a dispatch.
void LocationSource::call_all_listeners(const Location& location) {
  if (!m_listeners) return;
  m_listeners->call_all_listeners(
      [](LocationSourceListener* listener, const Location& l) { listener->on_location_changed(l); }, location);
}

}  // namespace zgeo
