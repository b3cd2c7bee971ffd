#pragma once
// The listener list of the map view, the location sources and guidance:
// listener pointers (not owned) in the order they were added, each at most
// once. While the list calls its listeners, additions and removals are
// ignored, so a dispatch always walks the list as it was when it began. A
// dispatch started from inside a callback leaves the outer dispatch's
// state as it found it.
#include <cstdint>

#include "common/containers/GVector.h"

namespace zcore {

template <class T>
class ListenerVector : public GVector<T*> {
 public:
  // Ignored while dispatching and for a pointer already in the list; a
  // failed growth leaves the list unchanged.
  void add_listener(T* listener) {
    if (m_dispatching || !listener || find(listener) != nullptr) return;
    this->push_back(listener);
  }

  // Removes the entry equal to listener; ignored while dispatching and for
  // a pointer not in the list.
  void remove_listener(T* listener) {
    if (m_dispatching) return;
    if (T** entry = find(listener)) this->erase_at(entry);
  }

  bool dispatching() const { return m_dispatching != 0; }

  // callback(listener, argument) for every listener, first to last.
  template <class Callback, class Argument>
  void call_all_listeners(Callback callback, const Argument& argument) {
    call_all_listeners([&](T* listener) { callback(listener, argument); });
  }

  // callback(listener) for every listener, first to last.
  template <class Callback>
  void call_all_listeners(Callback callback) {
    const uint8_t outer = m_dispatching;
    m_dispatching = 1;
    for (T* listener : *this) callback(listener);
    m_dispatching = outer;
  }

 private:
  T** find(T* listener) {
    for (T*& entry : *this)
      if (entry == listener) return &entry;
    return nullptr;
  }

  uint8_t m_dispatching = 0;
};

}  // namespace zcore
