#pragma once
// The point-of-interest layer (type codes 10, 30 and 68): the points of
// each drawn QNode as SVG icons, with names from QNode zoom 14 for the
// categories that carry labels, and their hit test. Which categories are
// drawn is a fixed selection per zoom intersected with the categories the
// host shows (none at first). Parameter 0 is the name colour, 1 its halo.
#include <cstdint>

#include "render/layers/GRenderLayer.h"
#include "render/layers/poi/PoiCategorySet.h"

namespace zcore {

class GPoiReader;

// What a layer drew since its counters were last reset, for benchmarks.
struct PoiDrawCounters {
  uint32_t points = 0;          // points drawn (icon or name)
  uint32_t icons_rendered = 0;  // icons the icon table had to render
  uint32_t icons_reused = 0;    // icons it already held
};

class GRenderLayer_poi : public GRenderLayer {
 public:
  static constexpr uint32_t kAllCategories = 600;
  static constexpr uint32_t kIconEdges[4] = {16, 20, 24, 30};

  explicit GRenderLayer_poi(uint32_t code = 68) : m_code(code) {}

  uint32_t get_kind() const override { return kLayerKindPoi; }

  // The shown bit of a category (0 to 287); 600: whether all of 0 to 257
  // are shown. Other numbers answer false.
  bool is_category_shown(uint32_t category) const;
  // 0; 600 sets or clears all 288 bits; numbers other than 0 to 287 and
  // 600 are refused with 0x40000003 and change nothing.
  Status show_category(uint32_t category, bool on);
  void save_categories() { m_saved = m_shown; }
  void restore_categories() { m_shown = m_saved; }

  // The categories the zoom level's selection adds (before the host's).
  static PoiCategorySet zoom_categories(uint32_t zoom);
  // The icon level (index into kIconEdges) of a category at a zoom level.
  static uint32_t icon_level(uint32_t category, uint32_t zoom);
  static bool is_label_category(uint32_t category);

  void begin_draw(GMapRenderer& renderer, uint16_t id) override;
  // Makes the frame's category set for the selection pass that follows.
  void select(GMapRenderer& renderer, uint16_t id, const GSelArea& area) override;
  void draw_qnode(GMapRenderer& renderer, uint16_t id, uint32_t qnr) override;
  // Every point whose icon square meets the area gives a record: the
  // category, the name (a line feed and the second text after it when
  // there is one) and the point's map position.
  void select_in_qnode(GMapRenderer& renderer, uint16_t id, uint32_t qnr, const GSelArea& area) override;

  const PoiCategorySet& frame_categories() const { return m_frame; }
  bool draws_icons() const { return m_draw_icons; }
  bool draws_names() const { return m_draw_names; }
  PoiDrawCounters& counters() { return m_counters; }

 private:
  // Visits the points of the frame categories in a QNode's package.
  template <class Visit>
  void walk(GMapRenderer& renderer, uint32_t qnr, bool names, Visit&& visit);
  void prepare(GMapRenderer& renderer);

  uint32_t m_code;
  PoiCategorySet m_frame;
  PoiCategorySet m_shown;
  PoiCategorySet m_saved;
  uint8_t m_levels[PoiCategorySet::kCategories] = {};
  bool m_draw_icons = false;
  bool m_draw_names = false;
  uint8_t m_shift = 0;
  PoiDrawCounters m_counters;
};

}  // namespace zcore
