#pragma once
// Road-number shields: the shield images of the resource file, an SVG
// document per (country, shape), and the drawing of a number on its
// shield.
#include <cstdint>

namespace zcore {

class GMapRenderer;

// The resource item of a shield image, 0 when (country, shape) has none.
uint32_t shield_item_of(uint32_t country, uint32_t shape);

// The bytes of the shield image's resource item (free them with
// mem_free) and their size; null and size 0 when the pair has no image or
// the item cannot be read.
uint8_t* shield_image_item(uint32_t country, uint32_t shape, uint32_t* size);

// Whether bytes are a complete SVG document (the XML reads to its end).
bool is_svg_document(const uint8_t* bytes, uint32_t size);

// Draws the number text[0 .. length - 1] on the shield of its country's
// rule, centred on the pixel (x, y), through the renderer's icon table.
// False when the shield has no image (nothing is drawn then).
bool draw_road_shield(GMapRenderer& renderer, uint32_t country, int32_t x, int32_t y, const char16_t* text,
                      uint32_t length);

}  // namespace zcore
