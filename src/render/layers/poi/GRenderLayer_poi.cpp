/*
 * Draws points of interest as icons and names, and finds them again in a selection. prepare
 * derives the frame's state from the zoom, the map type and the host's shown categories;
 * begin_draw and select both run it, and it must come before the QNode calls. Those share walk,
 * which visits the points whose category is both in the frame set and in the package. A change
 * through show_category or restore_categories therefore shows only after the next prepare.
 */
#include "render/layers/poi/GRenderLayer_poi.h"

#include "common/geometry/Qnr.h"
#include "mapdata/names/GPoiReader.h"
#include "mapdata/store/GMapDataManager.h"
#include "mapdata/store/GPackageRef.h"
#include "render/GMapRenderer.h"
#include "render/draw/MapPointProjection.h"
#include "render/gfx/GGfx.h"
#include "render/layers/poi/PoiIcons.h"
#include "render/selection/GSelArea.h"

namespace zcore {

bool GRenderLayer_poi::is_category_shown(uint32_t category) const {
  if (category == kAllCategories) return m_shown.all_categories();
  return m_shown.has(category);
}

Status GRenderLayer_poi::show_category(uint32_t category, bool on) {
  if (category == kAllCategories) {
    m_shown.fill(on);
    return kOk;
  }
  if (category >= PoiCategorySet::kBits) return kInvalidArgument;
  m_shown.set(category, on);
  return kOk;
}

PoiCategorySet GRenderLayer_poi::zoom_categories(uint32_t zoom) {
  PoiCategorySet s;
  // Outside zooms 5 to 15 the set stays empty, so walk visits no points.
  if (zoom < 5 || zoom > 15) return s;
  // Each step adds to the ones before it: zoom 11 has 44, 45, 43 and 36 plus the six categories of
  // its own step, ten in all.
  s.set(44), s.set(45);
  if (zoom == 5) return s;
  s.set(43);
  if (zoom >= 10) s.set(36);
  if (zoom >= 11) {
    for (uint32_t c : {0u, 35u, 37u, 40u, 41u, 42u}) s.set(c);
  }
  if (zoom >= 12) {
    for (uint32_t c : {1u, 19u, 21u, 24u, 25u, 27u, 34u, 38u, 48u, 50u, 220u}) s.set(c);
    s.set_range(7, 14);
    s.set_range(28, 32);
  }
  if (zoom >= 13) {
    for (uint32_t c : {15u, 17u, 18u, 20u, 22u, 23u, 26u, 33u, 46u, 47u, 49u, 106u, 218u}) s.set(c);
    s.set_range(2, 6);
  }
  if (zoom >= 14) {
    for (uint32_t c : {16u, 39u, 219u}) s.set(c);
    s.set_range(221, 257);
  }
  return s;
}

uint32_t GRenderLayer_poi::icon_level(uint32_t category, uint32_t zoom) {
  // The level is how far the zoom lies above this threshold, limited to 0 to 3. At zoom 15
  // category 0 gives 3 (edge 30), category 223 gives 15 - 13 = 2 (edge 24) and category 224 gives
  // 0 (edge 16).
  int32_t below = 12;
  if (category == 221 || category == 222 || (category >= 224 && category <= 256 && category % 2 == 0)) below = 15;
  if (category >= 223 && category <= 257 && category % 2 == 1) below = 13;
  const int32_t level = static_cast<int32_t>(zoom) - below;
  return level < 0 ? 0 : level > 3 ? 3 : static_cast<uint32_t>(level);
}

bool GRenderLayer_poi::is_label_category(uint32_t category) {
  for (uint32_t c : {0u, 1u, 13u, 14u, 18u, 25u, 27u, 30u, 32u, 35u, 41u, 42u, 43u, 45u, 48u, 50u, 220u}) {
    if (category == c) return true;
  }
  return category >= 223 && category <= 257 && category % 2 == 1;
}

void GRenderLayer_poi::prepare(GMapRenderer& renderer) {
  const uint32_t z = renderer.qnode_zoom_level();
  m_frame = zoom_categories(z);
  // The host can hide categories of the zoom's selection but cannot add others to it.
  m_frame.intersect(m_shown.words);
  for (uint32_t c = 0; c < PoiCategorySet::kCategories; ++c) m_levels[c] = static_cast<uint8_t>(icon_level(c, z));
  m_draw_icons = renderer.map_type() != 1;
  // Names depend on icons being on, so map type 1 draws neither.
  m_draw_names = m_draw_icons && z >= 14 && (renderer.display_flags() & 1) != 0;
  m_shift = renderer.manager() ? renderer.manager()->package_table(false).shift(m_code) : 0;
}

void GRenderLayer_poi::begin_draw(GMapRenderer& renderer, uint16_t /*id*/) { prepare(renderer); }

// The selection pass calls no begin_draw; it calls select before the QNodes.
void GRenderLayer_poi::select(GMapRenderer& renderer, uint16_t /*id*/, const GSelArea& /*area*/) { prepare(renderer); }

template <class Visit>
void GRenderLayer_poi::walk(GMapRenderer& renderer, uint32_t qnr, bool names, Visit&& visit) {
  GMapDataManager* manager = renderer.manager();
  if (!manager) return;
  GPackageRef package;
  if (manager->get_package(qnr, m_code, package) != kOk || package.empty()) return;
  GBitReader r(package.data(), package.size());
  GPoiReader reader;
  PackedGeoCoordinate origin{0, 0};
  qnr_center(qnr, origin);
  // The reader gets the QNode's centre and the shift stored by prepare as the base for its
  // coordinates.
  reader.origin_x = origin.x, reader.origin_y = origin.y, reader.shift = m_shift;
  if (reader.open(r, names) != kOk) return;
  PoiCategorySet todo = m_frame;
  // Leaves out categories the package does not hold, so they are never sought.
  todo.intersect(reader.category_mask());
  PoiRecord point;
  for (uint32_t c = 0; c < PoiCategorySet::kCategories; ++c) {
    if (!todo.has(c)) continue;
    const uint32_t n = reader.seek_category(c, r);
    for (uint32_t i = 0; i < n; ++i) {
      // A failed read ends the whole QNode, not just this category; points visited before it stay
      // drawn or selected.
      if (reader.read_next(r, point) != kOk) return;
      visit(c, point);
    }
  }
}

void GRenderLayer_poi::draw_qnode(GMapRenderer& renderer, uint16_t /*id*/, uint32_t qnr) {
  GGfx* gfx = renderer.gfx();
  if (!gfx || (!m_draw_icons && !m_draw_names)) return;
  uint32_t name_colour = m_params[0], halo_colour = m_params[1];
  // Map type 2 exchanges the name and halo colours.
  if (m_draw_names && renderer.map_type() == 2) std::swap(name_colour, halo_colour);
  const bool tilted = renderer.tilt() != 0;
  const int32_t far_rows = renderer.height() / 4;
  GIconCache* icons = renderer.icon_cache();
  walk(renderer, qnr, m_draw_names, [&](uint32_t c, const PoiRecord& point) {
    const uint32_t level = m_levels[c];
    const int32_t size = static_cast<int32_t>(kIconEdges[level]);
    const int32_t small = static_cast<int32_t>(kIconEdges[level == 0 ? 0 : level - 1]);
    GfxPoint p{0, 0};
    // The final edge depends on p.y, which is known only after projecting, so a tilted view uses
    // half the smaller edge as its margin.
    if (!project_map_point(renderer, {point.x, point.y}, tilted ? small / 2 : size / 2, &p)) return;
    // In a tilted view the top quarter uses the next smaller icon: at level 2 and height 800,
    // points with y below 200 get edge 20 instead of 24. Level 0 has nothing smaller and keeps 16.
    const int32_t e = tilted && p.y < far_rows ? small : size;
    const int32_t x0 = p.x - e / 2;
    bool drawn = false;
    if (m_draw_icons) {
      const PoiIcon icon = poi_icon(c);
      // The size before the lookup tells the two counters apart: if the cache has grown
      // afterwards, the icon counts as rendered, otherwise as reused.
      const uint32_t held = icons ? icons->size() : 0;
      const uint8_t* bmp = icon.document ? renderer.get_svg_icon(icon.document, icon.length, e, e) : nullptr;
      if (bmp) {
        gfx->draw_bmp(x0, p.y - e / 2, bmp);
        ++(icons && icons->size() > held ? m_counters.icons_rendered : m_counters.icons_reused);
        drawn = true;
      }
    }
    if (m_draw_names && is_label_category(c) && point.name.length() > 0) {
      // The text starts at the icon square's right edge even if no icon was drawn. Its font size
      // is half the smaller edge, so level 2 gives 10.
      gfx->draw_text_halo(point.name.c_str(), static_cast<int32_t>(point.name.length()), x0 + e, p.y, small / 2,
                          name_colour, halo_colour);
      drawn = true;
    }
    // Adds 0 or 1, so a point with both icon and name counts once.
    m_counters.points += drawn;
  });
}

void GRenderLayer_poi::select_in_qnode(GMapRenderer& renderer, uint16_t id, uint32_t qnr, const GSelArea& area) {
  const bool tilted = renderer.tilt() != 0;
  const int32_t far_rows = renderer.height() / 4;
  // Names are requested even when the frame draws none, because the selection record carries them.
  walk(renderer, qnr, true, [&](uint32_t c, const PoiRecord& point) {
    const uint32_t level = m_levels[c];
    const PackedGeoCoordinate position{point.x, point.y};
    GfxPoint p{0, 0};
    if (!project_map_point(renderer, position, static_cast<int32_t>(kIconEdges[level]) / 2, &p)) return;
    // Follows the icon size rule of draw_qnode, so the tested square matches the drawn icon; the
    // level test keeps the index from going below 0.
    const bool smaller = tilted && level > 0 && p.y < far_rows;
    const int32_t h = static_cast<int32_t>(kIconEdges[smaller ? level - 1 : level]) / 2;
    const GfxPoint square[4] = {{p.x - h, p.y - h}, {p.x + h, p.y - h}, {p.x + h, p.y + h}, {p.x - h, p.y + h}};
    if (!area.intersects(square, 4)) return;
    SelectionRecord record;
    record.layer_id = id;
    record.value = c;
    record.text = point.name;
    if (point.phone.length() > 0) {
      record.text.append(u'\n');
      record.text.append(point.phone);
    }
    renderer.add_selection(record, &position, area);
  });
}

}  // namespace zcore
