#pragma once
// The labels of block-info (28, 37, 45) and park-info (17, 38) packages:
// every record with a point and a text, in font size F = 2z - 14, M = 2F
// pixels left of its point when that is visible within margins (M, M).
#include <cstdint>

namespace zcore {

class GMapRenderer;

enum class InfoLabelStyle : uint8_t { kPlain, kSlanted };

// F for a zoom level (at least 1).
int32_t info_label_size(uint32_t zoom);

// Draws the labels of the QNode's package of a code; leading bits per
// record as the package has them.
void draw_info_labels(GMapRenderer& renderer, uint32_t qnr, uint32_t code, uint32_t leading_bits,
                      InfoLabelStyle style, uint32_t colour);

}  // namespace zcore
