#pragma once
// The place record: 20 text slots indexed by field number (0 to 18 have a
// meaning, 19 exists without one). A slot is either empty or owns one text;
// an empty slot and a slot holding an empty text differ (has() is false for
// both, equality tells them apart). Empty slots and out-of-range fields
// read as one shared text without storage.
//
// Copies are deep and all or nothing: when a text cannot be copied the
// target keeps what it held. No exception leaves the class.
#include <cstdint>

#include "zgeo/Export.h"
#include "zgeo/ustring.h"

namespace zgeo {

class ZGEO_API LocationInfo {
 public:
  enum Field : uint32_t {
    SEARCH_STRING = 0,
    COUNTRY = 1,
    STATE_PROVINCE = 2,
    COUNTY = 3,
    CITY = 4,
    DISTRICT = 5,
    POSTAL_CODE = 6,
    STREET = 7,
    HOUSE_NUMBER = 8,
    BUILDING_NAME = 9,
    BUILDING_FLOOR = 10,
    BUILDING_ROOM = 11,
    BUILDING_ZONE = 12,
    PLACE_NAME = 13,
    PLACE_CATEGORY = 14,  // in a place query: the category list
    PLACE_DESCRIPTION = 15,
    PLACE_PHONE_NUMBER = 16,
    PLACE_URL = 17,
    PLACE_UID = 18,
  };
  static constexpr uint32_t SLOTS = 20;

  LocationInfo() = default;
  // Sets COUNTRY, CITY, DISTRICT, POSTAL_CODE, STREET and HOUSE_NUMBER in
  // that order, empty texts included.
  LocationInfo(const ustring& country, const ustring& city, const ustring& district, const ustring& postal_code,
               const ustring& street, const ustring& house_number);
  LocationInfo(const LocationInfo& other);
  LocationInfo& operator=(const LocationInfo& other);
  ~LocationInfo();

  // The slot holds a text that is not empty.
  bool has(Field f) const;
  const ustring& get(Field f) const;
  // A copy of text replaces the slot's text; when the copy cannot be made
  // the slot keeps its text. Fields of 20 and above are ignored.
  void set(Field f, const ustring& text);

  bool operator==(const LocationInfo& other) const;
  bool operator!=(const LocationInfo& other) const { return !(*this == other); }

 private:
  ustring* m_slots[SLOTS] = {};
};

}  // namespace zgeo
