/*
 * Maps a field code to its longest token run; codes that are no field get 0.
 */
#include "search/freetext/FieldCodes.h"

namespace zcore {

uint32_t field_span_limit(uint32_t code) {
  switch (code) {
    case kFieldCountry:
    case kFieldCity:
    case kFieldStreet: return 2;
    case kFieldPostalCode:
    case kFieldHouseNumber: return 1;
    default: return 0;
  }
}

}  // namespace zcore
