/*
 * Decides whether a reverse-geocoded record will do: a complete one passes outright, an incomplete
 * one only when the wanted text is there.
 */
#include "search/reverse/UsableAddress.h"

namespace zcore {

namespace {

const GString& part_of(const AddrRecord& r, AddressPart part) {
  switch (part) {
    case AddressPart::kCity: return r.city;
    case AddressPart::kDistrict: return r.district;
    case AddressPart::kPostalCode: return r.postal_code;
    case AddressPart::kStreet: return r.street;
    case AddressPart::kHouseNumber: return r.house_number;
    // Leaves the switch for the final return, which also covers values outside the enumeration.
    case AddressPart::kCountry: break;
  }
  return r.country;
}

}  // namespace

bool is_usable_address(Status status, const AddrRecord& record, AddressPart wanted) {
  if (status == kOk) return true;
  return status == 1 && part_of(record, wanted).length() != 0;
}

}  // namespace zcore
