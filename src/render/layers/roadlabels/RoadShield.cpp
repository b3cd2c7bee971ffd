/*
 * Finds shield images in the resource file and draws road numbers on them. A draw first gets the
 * style from the country and text, then the image, then an icon rendered at the box size, and it
 * gives up before drawing if one of these is absent. The text is measured before the icon is
 * requested because its width sets the box.
 */
#include "render/layers/roadlabels/RoadShield.h"

#include <algorithm>
#include <cstring>

#include "common/memory/MemBlock.h"
#include "common/resources/ResourceFile.h"
#include "render/GMapRenderer.h"
#include "render/gfx/GGfx.h"
#include "render/layers/roadlabels/RoadLabelStats.h"
#include "render/layers/roadlabels/ShieldRules.h"
#include "render/svg/svg_parser.h"
#include "render/svg/svg_path_renderer.h"

namespace zcore {

uint32_t shield_item_of(uint32_t country, uint32_t shape) {
  struct Row {
    uint32_t country;
    uint32_t items[3];
  };
  // Items are indexed by shape; 0 marks a shape without an image, as shape 0 of country 185.
  static constexpr Row kRows[] = {
      {15, {20, 21, 0}}, {31, {22, 23, 0}},  {57, {11, 5, 0}},  {99, {14, 0, 0}},  {108, {15, 16, 17}},
      {139, {24, 25, 0}}, {167, {26, 27, 0}}, {185, {0, 18, 19}}, {230, {12, 13, 0}},
  };
  // The general shields are consecutive items, so shapes 0 to 7 give items 3 to 10.
  if (country == kNoShieldCountry) return shape < 8 ? 3 + shape : 0;
  if (shape >= 3) return 0;
  for (const Row& r : kRows) {
    if (r.country == country) return r.items[shape];
  }
  return 0;
}

uint8_t* shield_image_item(uint32_t country, uint32_t shape, uint32_t* size) {
  if (size) *size = 0;
  const uint32_t item = shield_item_of(country, shape);
  if (item == 0) return nullptr;
  MemBlock block;
  if (ResourceFile::instance().find(item, block) != kOk || block.size() == 0) return nullptr;
  if (size) *size = block.size();
  // Ownership of the bytes passes to the caller, so the size has to be read from the block before
  // this.
  return block.release();
}

bool is_svg_document(const uint8_t* bytes, uint32_t size) {
  if (!bytes || size == 0) return false;
  svg_path_renderer paths;
  svg_parser parser(paths);
  // A document that parses but yields no path is refused too.
  return parser.parse(bytes, size) == 0 && paths.path_count() > 0;
}

bool draw_road_shield(GMapRenderer& renderer, uint32_t country, int32_t x, int32_t y, const char16_t* text,
                      uint32_t length) {
  GGfx* gfx = renderer.gfx();
  if (!gfx) return false;
  const ShieldStyle s = shield_style(country, text, length);
  uint32_t size = 0;
  const uint8_t* image = renderer.get_shield_image(s.country, s.shape, &size);
  if (!image) return false;
  const int32_t text_width = measure_bitmap_text(s.text, 0, static_cast<int32_t>(s.length));
  // With a margin of 8 and a minimum of 28, text 30 pixels wide gives a box of 38, and text 12
  // wide gives 28.
  const int32_t w = std::max(s.min_width, text_width + s.margin);
  const int32_t h = s.min_height;
  const uint8_t* bmp = renderer.get_svg_icon(image, size, w, h);
  if (!bmp) return false;
  gfx->draw_bmp(x - w / 2, y - h / 2, bmp);
  const uint32_t colour = s.colour_param != 0 ? renderer.labels().get_param(&renderer, s.colour_param) : s.fixed_colour;
  gfx->draw_text(x - text_width / 2 + s.x_offset, y + s.y_offset - 4, s.text, static_cast<int32_t>(s.length), 0, colour);
  ++road_label_stats().shields_drawn;
  return true;
}

}  // namespace zcore
