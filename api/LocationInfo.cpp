/*
 * Stores an address as one owned heap string per field, where a null slot means the field was not
 * set. Copies are deep, and they are completed before any old text is deleted, so a failed
 * allocation leaves the target's former fields in place.
 */
#include "zgeo/LocationInfo.h"

#include <new>

namespace zgeo {

namespace {

const ustring& shared_empty_text() {
  static const ustring empty;
  return empty;
}

// A heap copy of text, or null when it cannot be made whole.
ustring* copy_text(const ustring& text) {
  ustring* copy = new (std::nothrow) ustring(text);
  // A ustring that runs out of memory while copying ends up without storage instead of throwing,
  // so comparing it with the source is how the failure shows.
  if (copy && *copy != text) {
    delete copy;
    return nullptr;
  }
  return copy;
}

// Deep copies of every filled slot of source into target (all empty on
// entry); false, with target emptied again, when any copy fails.
bool copy_slots(ustring* const* source, ustring** target) {
  for (uint32_t i = 0; i < LocationInfo::SLOTS; ++i) {
    if (!source[i]) continue;
    target[i] = copy_text(*source[i]);
    if (!target[i]) {
      // Slot i is already null here, so only the slots before it need to be freed.
      for (uint32_t j = 0; j < i; ++j) delete target[j];
      for (uint32_t j = 0; j < i; ++j) target[j] = nullptr;
      return false;
    }
  }
  return true;
}

}  // namespace

LocationInfo::LocationInfo(const ustring& country, const ustring& city, const ustring& district,
                           const ustring& postal_code, const ustring& street, const ustring& house_number) {
  set(COUNTRY, country);
  set(CITY, city);
  set(DISTRICT, district);
  set(POSTAL_CODE, postal_code);
  set(STREET, street);
  set(HOUSE_NUMBER, house_number);
}

// If any field fails to copy, the new object has no fields at all rather than some of them.
LocationInfo::LocationInfo(const LocationInfo& other) { copy_slots(other.m_slots, m_slots); }

LocationInfo& LocationInfo::operator=(const LocationInfo& other) {
  if (this == &other) return *this;
  ustring* copies[SLOTS] = {};
  if (!copy_slots(other.m_slots, copies)) return *this;
  for (uint32_t i = 0; i < SLOTS; ++i) {
    delete m_slots[i];
    m_slots[i] = copies[i];
  }
  return *this;
}

LocationInfo::~LocationInfo() {
  for (ustring* text : m_slots) delete text;
}

// A field set to an empty text fills its slot but still counts as absent here.
bool LocationInfo::has(Field f) const { return f < SLOTS && m_slots[f] && !m_slots[f]->empty(); }

// The reference lasts only until the field is set again or the object is assigned to or destroyed.
const ustring& LocationInfo::get(Field f) const {
  return f < SLOTS && m_slots[f] ? *m_slots[f] : shared_empty_text();
}

void LocationInfo::set(Field f, const ustring& text) {
  if (f >= SLOTS) return;
  // Copying comes before the delete because text may refer to this very slot, as in set(CITY,
  // get(CITY)).
  ustring* copy = copy_text(text);
  if (!copy) return;
  delete m_slots[f];
  m_slots[f] = copy;
}

bool LocationInfo::operator==(const LocationInfo& other) const {
  for (uint32_t i = 0; i < SLOTS; ++i) {
    // The negations reduce the pointers to set or not set, so an unset field differs from one
    // holding an empty text.
    if (!m_slots[i] != !other.m_slots[i]) return false;
    if (m_slots[i] && *m_slots[i] != *other.m_slots[i]) return false;
  }
  return true;
}

}  // namespace zgeo
