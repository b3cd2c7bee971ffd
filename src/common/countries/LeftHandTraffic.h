#pragma once
// Which side traffic keeps to: by country where the country is known, by a
// few boxes around the left-hand-traffic regions where it is not.
#include <cstdint>

#include "common/geometry/PackedGeoCoordinate.h"

namespace zcore {

constexpr uint32_t kLeftHandTrafficCodeCount = 64;
extern const char16_t* const left_hand_traffic_codes[kLeftHandTrafficCodeCount];

// A box of packed coordinates, every bound inclusive.
struct PackedBox {
  uint32_t x_from, x_to, y_from, y_to;
};
constexpr uint32_t kLeftHandTrafficBoxCount = 6;
// British Isles, southern Africa, Australia, Malaysia with Singapore, New
// Zealand, the Indian subcontinent.
extern const PackedBox left_hand_traffic_boxes[kLeftHandTrafficBoxCount];

// True when the alpha-3 code is listed (compared exactly, in upper case).
bool drives_on_left(const char16_t* code);

// True when the position lies in one of the boxes.
bool in_left_hand_traffic_box(const PackedGeoCoordinate& position);

// The side of a position whose country index (0 to 244, 245 and up
// unknown) is already known: a known country's code decides, else the boxes.
bool left_hand_traffic(uint32_t country_index, const PackedGeoCoordinate& position);

}  // namespace zcore
