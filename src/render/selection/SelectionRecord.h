#pragma once
// One hit of a selection, the same record for every layer: the element id
// (two words, 0 when the object has none), the layer id, one word of the
// layer's choosing (category, place class or object index), the text and
// the hit's map position (the object's own point where it has one, else
// the map point under the selection centre).
#include <cstdint>

#include "common/geometry/PackedGeoCoordinate.h"
#include "common/text/GString.h"

namespace zcore {

struct SelectionRecord {
  uint32_t element_id[2] = {0, 0};
  uint16_t layer_id = 0;
  uint32_t value = 0;
  GString text;
  PackedGeoCoordinate position{0, 0};
};

}  // namespace zcore
