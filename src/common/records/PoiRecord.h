#pragma once
// The head record of a point of interest, filled by the POI package reader,
// the place searches and the map's place layer.
#include <cstdint>

#include "common/text/GString.h"

namespace zcore {

struct PoiRecord {
  uint32_t x = 0;  // packed map coordinates of the place
  uint32_t y = 0;
  GString name;    // both texts start without value
  GString phone;   // the second text: the phone number of online results
};

}  // namespace zcore
