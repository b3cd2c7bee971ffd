#pragma once
// The texts of one address: the answer of reverse geocoding and the parsed
// form of a free-text query, shared by the search subsystem, the geocoders
// and the map-server client.
#include <cstdint>

#include "common/text/GString.h"

namespace zcore {

class AddrRecord {
 public:
  // Every string gets an own empty value, the numbers 0.
  AddrRecord();
  // Copies share the strings' values (GString's sharing rules).
  AddrRecord(const AddrRecord& other) = default;
  AddrRecord& operator=(const AddrRecord& other);
  // Members go in reverse order: house number first, city last.
  ~AddrRecord() = default;

  // qnr, element, x and y 0; each string an own empty value (not "no
  // value"), so every text has length 0 and a valid empty buffer.
  void clear();

  uint32_t qnr = 0;      // QNode of the road element the address lies on (0: not from map data)
  uint32_t element = 0;  // index word of that road element
  GString city;
  GString country;       // ISO alpha-3 code
  GString district;      // empty when equal to the city
  GString postal_code;
  GString street;
  GString house_number;  // as text
  uint32_t x = 0;        // packed position of the address point
  uint32_t y = 0;
};

}  // namespace zcore
