/*
 * Draws place names in class-dependent font sizes and finds them again in a selection. begin_draw
 * and select both refill m_sizes, and one of them must run before the QNode calls for the sizes to
 * fit the current zoom. draw_qnode and select_in_qnode share walk, which decodes the package and
 * passes on the classes allowed at that zoom. Both compare the size with kPlainSize, so a name
 * drawn without a dot cannot be hit.
 */
#include "render/layers/places/GRenderLayer_cc.h"

#include <algorithm>

#include "mapdata/names/MapTextEncoding.h"
#include "render/GMapRenderer.h"
#include "render/draw/MapPointProjection.h"
#include "render/gfx/GGfx.h"
#include "render/layers/areas/AreaPackage.h"
#include "render/layers/places/CityDots.h"
#include "render/layers/roadlabels/RoadLabelStats.h"
#include "mapdata/names/CityNamePackage.h"
#include "render/selection/GSelArea.h"

namespace zcore {
namespace {

constexpr uint32_t kTopBand = 83;  // the zoom band of the largest places
constexpr uint16_t kTopBandCapitalSize = 12;
constexpr int32_t kPlainSize = 16;  // above it a name is big: faded, no dot

uint32_t with_alpha(uint32_t colour, uint32_t alpha) { return (colour & 0x00FFFFFF) | (alpha << 24); }

bool arabic(char16_t c) { return c >= 0x0600 && c <= 0x06FF; }

// Whether the point is visible within margins (mx, my) and, in a tilted
// view, not in its upper quarter; *out gets its pixel.
bool place_visible(GMapRenderer& renderer, const PackedGeoCoordinate& position, int32_t mx, int32_t my,
                   GfxPoint* out) {
  GPointBuffer& buffer = renderer.points();
  if (!buffer.allocated() || !renderer.projection().point) return false;
  buffer.set_input(&position);
  const bool visible = renderer.projection().point(renderer, mx, my);
  // The position belongs to the caller, so the buffer must not keep pointing at it.
  buffer.set_input(nullptr);
  *out = buffer.output()[0];
  return visible && !(renderer.tilt() != 0 && out->y < renderer.height() / 4);
}

}  // namespace

GRenderLayer_cc::GRenderLayer_cc(uint32_t code) : m_code(code) {
  // Gives font_size usable answers before the first frame has computed its own.
  for (uint32_t i = 0; i < kClasses; ++i) m_sizes[i] = base_size(i);
}

void GRenderLayer_cc::compute_sizes(GMapRenderer& renderer) {
  // The top band's classes 2 to 15 keep their base sizes.
  if (m_code == kTopBand) {
    for (uint32_t i = 0; i < kClasses; ++i) m_sizes[i] = base_size(i);
    // Both classes have a base size of 16, which is lowered to 12 here.
    m_sizes[0] = m_sizes[1] = kTopBandCapitalSize;
    return;
  }
  const uint32_t z = renderer.qnode_zoom_level();
  for (uint32_t i = 0; i < kClasses; ++i) {
    const int32_t base = base_size(i);
    int32_t size = base;
    // From zoom 10 on, classes 0 to 10 grow with the map but never fall below their base. Class 4
    // has base 14, so 14 * 1024 = 14336 map units are converted to pixels. Classes 11 to 15 stay
    // at their base.
    if (z > 9 && i <= 10) size = std::max(base, renderer.map_units_to_pixels(base * 1024, true));
    // Limits the size to what uint16_t holds, so a huge value cannot wrap to a small one.
    m_sizes[i] = static_cast<uint16_t>(std::clamp(size, 0, 0xFFFF));
  }
}

void GRenderLayer_cc::begin_draw(GMapRenderer& renderer, uint16_t /*id*/) {
  if (GGfx* gfx = renderer.gfx()) gfx->set_text_matrix(nullptr);
  compute_sizes(renderer);
}

void GRenderLayer_cc::select(GMapRenderer& renderer, uint16_t /*id*/, const GSelArea& /*area*/) {
  compute_sizes(renderer);
}

void GRenderLayer_cc::capitalise(char16_t* text, uint32_t length) {
  for (uint32_t i = 1; i < length; ++i) {
    // The first character and those after a space are left as stored: "New York" becomes "NEW
    // YORK", but "new york" becomes "nEW yORK".
    if (text[i - 1] == u' ') continue;
    const char16_t c = text[i];
    if ((c >= u'a' && c <= u'z') || (c >= 0x00E0 && c <= 0x00FE)) text[i] = static_cast<char16_t>(c & ~0x20);
  }
}

uint32_t GRenderLayer_cc::dot_index(uint32_t place_class, bool rice_layout) {
  // New layout: class 0 would give -1; it takes the first dot.
  const int32_t i = rice_layout ? static_cast<int32_t>(place_class) - 1 : static_cast<int32_t>(place_class / 3);
  // Old layout: class 7 gives 7 / 3 = 2, and class 15 gives 5, limited to 3. New layout: class 3
  // gives 2.
  return static_cast<uint32_t>(std::clamp(i, 0, 3));
}

template <class Visit>
void GRenderLayer_cc::walk(GMapRenderer& renderer, uint32_t qnr, Visit&& visit) {
  AreaPackage package;
  if (!package.open(renderer, qnr, m_code)) return;
  CityNamePackage names;
  if (!names.open(package.data(), package.size(), qnr, package.shift(), package.rice_layout(), map_text_encoding()))
    return;
  const uint32_t limit = class_limit(renderer.qnode_zoom_level(), package.rice_layout());
  CityName name;
  while (names.next(name)) {
    // The second test protects m_sizes, which the visitors index without a check; a zoom limit of
    // 16 or more would let larger classes through.
    if (name.place_class > limit || name.place_class >= kClasses) continue;
    visit(name, package.rice_layout());
  }
}

void GRenderLayer_cc::draw_qnode(GMapRenderer& renderer, uint16_t /*id*/, uint32_t qnr) {
  GGfx* gfx = renderer.gfx();
  if (!gfx) return;
  const uint32_t z = renderer.qnode_zoom_level();
  const bool tilted = renderer.tilt() != 0;
  walk(renderer, qnr, [&](const CityName& name, bool rice) {
    const uint32_t c = name.place_class;
    const int32_t size = m_sizes[c], length = static_cast<int32_t>(name.length);
    const bool big = size > kPlainSize;
    // my serves as a margin and as the left shift of a big name. Size 24 with 8 characters gives
    // my = (8 * 8) >> 2 = 16 and mx = 96 - 16 = 80.
    const int32_t my = big ? ((size - kPlainSize) * length) >> 2 : 0;
    const int32_t mx = ((size * length) >> 1) - my;
    GfxPoint p{0, 0};
    if (!place_visible(renderer, name.position, mx, my, &p)) return note_place_name_skipped();
    char16_t text[kRecordTextUnits];
    // Copied because capitalise changes the text in place; the length must leave room for the
    // terminating zero.
    std::copy(name.text, name.text + name.length, text);
    text[name.length] = 0;
    if (c <= 1) capitalise(text, name.length);
    if (big) {
      // Opacity falls by 4 for each pixel above 16: size 40 gives d = 96 and alpha 159. Size 78
      // still draws with alpha 7, while size 79 gives 3 and is skipped.
      const int32_t d = 4 * size - 64;
      const uint32_t alpha = d > 255 ? 0 : static_cast<uint32_t>(255 - d);
      if (alpha < 4) return note_place_name_skipped();
      note_place_name_drawn(name.length, tilted ? 2 : 1);
      if (tilted) {
        gfx->set_text_matrix(renderer.labels().tilt_matrix());
        // The tilted copy gets half the opacity of the flat one drawn over it.
        gfx->draw_text_ttf(text, length, p.x - my, p.y, size, with_alpha(m_params[0], alpha / 2));
        gfx->set_text_matrix(nullptr);
      }
      gfx->draw_text_ttf(text, length, p.x - my, p.y, size, with_alpha(m_params[0], alpha));
      return;
    }
    note_place_name_drawn(name.length);
    // Classes 0 to 7 give -5 and classes 8 to 15 give -4, the same distances that select_in_qnode
    // uses for its square.
    const int32_t corner = static_cast<int32_t>(c >> 3) - 5;
    gfx->draw_bmp(p.x + corner, p.y + corner, city_dot(dot_index(c, rice)));
    // Text beginning with an Arabic character is placed half a size left of the point, other text
    // half a size right.
    const int32_t x = length > 0 && arabic(text[0]) ? p.x - size / 2 : p.x + size / 2;
    // Below zoom 6 the text and halo colours trade places.
    const bool swap = z < 6;
    gfx->draw_text_halo(text, length, x, p.y, size, swap ? m_params[1] : m_params[0], swap ? m_params[0] : m_params[1]);
  });
}

void GRenderLayer_cc::select_in_qnode(GMapRenderer& renderer, uint16_t id, uint32_t qnr, const GSelArea& area) {
  walk(renderer, qnr, [&](const CityName& name, bool) {
    const uint32_t c = name.place_class;
    if (m_sizes[c] > kPlainSize) return;
    GfxPoint p{0, 0};
    // With zero margins the point itself must be visible, whereas drawing also accepts points
    // within the name's margins.
    if (!place_visible(renderer, name.position, 0, 0, &p)) return;
    const int32_t r = 5 - static_cast<int32_t>(c >> 3);
    const GfxPoint square[4] = {{p.x - r, p.y - r}, {p.x + r, p.y - r}, {p.x + r, p.y + r}, {p.x - r, p.y + r}};
    if (!area.intersects(square, 4)) return;
    SelectionRecord record;
    record.layer_id = id;
    record.value = c;
    record.text = GString(name.text, name.length);
    renderer.add_selection(record, &name.position, area);
  });
}

}  // namespace zcore
