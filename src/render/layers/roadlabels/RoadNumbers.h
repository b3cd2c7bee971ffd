#pragma once
// Road-number labels placed by the road layers: a street-info record's
// route name holds its road's numbers separated by "/", and each label
// shows one of them, taken in turn by a process-wide counter; a highway
// polyline's name is its number.
#include <cstdint>

namespace zcore {

class GMapRenderer;

// The k-th of the numbers in text[0 .. length - 1] (k modulo their count)
// as first and count, at most 15 characters; count 0 when there is none.
void pick_road_number(const char16_t* text, uint32_t length, uint32_t k, uint32_t* first, uint32_t* count);

// Places a label at the pixel when the text is not empty and the label
// grid allows it: one of the route name's numbers (`split`), or the whole
// text. True when placed.
bool place_road_number(GMapRenderer& renderer, int32_t x, int32_t y, const char16_t* text, uint32_t length,
                       uint32_t road_class, bool split);

}  // namespace zcore
