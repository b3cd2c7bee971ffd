/*
 * Copies and empties an address record member by member, so a new member needs a line in both
 * operator= and clear().
 */
#include "common/records/AddrRecord.h"

namespace zcore {

// The numbers already start at 0; the call gives the strings their empty values.
AddrRecord::AddrRecord() { clear(); }

AddrRecord& AddrRecord::operator=(const AddrRecord& other) {
  qnr = other.qnr;
  element = other.element;
  city = other.city;
  country = other.country;
  district = other.district;
  postal_code = other.postal_code;
  street = other.street;
  house_number = other.house_number;
  x = other.x;
  y = other.y;
  return *this;
}

void AddrRecord::clear() {
  qnr = 0;
  element = 0;
  x = 0;
  y = 0;
  city.set_empty();
  country.set_empty();
  district.set_empty();
  postal_code.set_empty();
  street.set_empty();
  house_number.set_empty();
}

}  // namespace zcore
