#pragma once
// Whether a reverse-geocoded record answers what a caller needs.
#include <cstdint>

#include "common/core/Status.h"
#include "common/records/AddrRecord.h"

namespace zcore {

// The text a caller needs of a record.
enum class AddressPart : uint8_t { kCity, kDistrict, kPostalCode, kStreet, kHouseNumber, kCountry };

// True for status 0, and for status 1 (an incomplete record) when the
// wanted text is present; false for any other status.
bool is_usable_address(Status status, const AddrRecord& record, AddressPart wanted);

}  // namespace zcore
