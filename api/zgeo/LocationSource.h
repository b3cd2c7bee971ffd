#pragma once
// A producer of positions (the drive simulator is one). A source starts
// disabled; the host calls poll_source while it is enabled, and every new
// position goes to the source's listeners in the order they were added.
// Listeners belong to the host; adding or removing one from inside its
// callback is ignored.
#include <cstdint>

#include "zgeo/ErrorCode.h"
#include "zgeo/Export.h"
#include "zgeo/ustring.h"

namespace zcore {
template <class T>
class ListenerVector;
}

namespace zgeo {

class Location;
class LocationSourceListener;

class ZGEO_API LocationSource {
 public:
  enum STATE : uint32_t { STATE_ENABLED = 0, STATE_DISABLED = 1 };

  explicit LocationSource(const ustring& type);
  LocationSource(const LocationSource&) = delete;
  LocationSource& operator=(const LocationSource&) = delete;
  virtual ~LocationSource();

  virtual bool enable() = 0;
  virtual bool disable() = 0;
  // The last position produced.
  virtual const Location& get_location() const = 0;
  // Produces the next position and tells the listeners.
  virtual ErrorCode poll_source() = 0;

  const ustring& get_type() const { return m_type; }
  STATE get_state() const { return m_state; }

  // Through do_add_listener / do_remove_listener, so a source may keep its
  // listeners elsewhere.
  void add_listener(LocationSourceListener* listener) { do_add_listener(listener); }
  void remove_listener(LocationSourceListener* listener) { do_remove_listener(listener); }

 protected:
  virtual void do_add_listener(LocationSourceListener* listener);
  virtual void do_remove_listener(LocationSourceListener* listener);
  // on_location_changed(location) on every listener of the source's own list.
  void call_all_listeners(const Location& location);
  void set_state(STATE state) { m_state = state; }

 private:
  STATE m_state = STATE_DISABLED;
  // Null only when it could not be allocated.
  zcore::ListenerVector<LocationSourceListener>* m_listeners;
  ustring m_type;
};

}  // namespace zgeo
