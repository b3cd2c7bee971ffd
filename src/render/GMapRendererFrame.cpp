// The frame pass of the renderer: the visible QNodes per level, the walk
// of the draw-order list over the layers, and the frame end.
#include <array>

#include "common/geometry/PackedGeoCoordinate.h"
#include "common/threads/MutexLock.h"
#include "mapdata/areas/GGeoArea_bbox.h"
#include "mapdata/areas/GGeoArea_quadrangle.h"
#include "mapdata/areas/GQNodeAreaIterator.h"
#include "mapdata/countries/CountryAt.h"
#include "mapdata/store/GMapDataManager.h"
#include "render/GMapRenderer.h"
#include "render/RoadLayerHooks.h"
#include "render/gfx/GGfx.h"
#include "render/layers/GRenderLayer.h"

namespace zcore {
namespace {

// Countries whose walk box grows outside the vector map type.
bool grows_walk_box(uint32_t country) { return country == 42 || country == 94 || country == 133; }
constexpr uint32_t kWalkBoxGrowth = 80000;

}  // namespace

// Lists are indexed by the level itself, not by its offset in the range. Testing level < m_list_lo
// first keeps the unsigned subtraction from wrapping; with m_list_lo 3 and a count of 2, levels 3
// and 4 give a list and 5 gives null.
const GVector<uint32_t>* GMapRenderer::qnodes_of_level(uint32_t level) const {
  if (level < m_list_lo || level - m_list_lo >= m_list_count) return nullptr;
  return &m_lists[level];
}

// With a count of 0, qnodes_of_level returns null whatever level is asked for, so no list can be
// reached through it between passes.
void GMapRenderer::empty_lists() {
  for (GVector<uint32_t>& list : m_lists) list.clear();
  m_list_count = 0;
  m_missing.clear();
}

// Claims the pass through m_busy and holds the mutex only while testing or changing that flag, so
// the long walk runs unlocked and a second caller gets kPassRunning at once. The lists stay filled
// on return; the caller empties them when done.
Status GMapRenderer::collect_visible_qnodes() {
  {
    MutexLock lock(&m_mutex);
    if (m_busy) return kPassRunning;
    m_busy = true;
  }
  empty_lists();
  ensure_level_ranges();
  m_zoom = static_cast<uint16_t>(qnode_zoom_level_of(m_resolution));
  refresh_projection();

  const int32_t w = m_width, h = m_height;
  // Tilt is tested before rotation, so a view with both takes this wider shape. For an 800 x 600
  // screen the corners are (-400, -600), (1200, -600), (800, 900) and (0, 900).
  if (m_tilt != 0) {
    // The far field of a tilted view reaches beyond the screen's top.
    m_visible_area.reset(new GGeoArea_quadrangle(
        {flat_inverse(-w / 2, -h), flat_inverse(3 * w / 2, -h), flat_inverse(w, 3 * h / 2), flat_inverse(0, 3 * h / 2)},
        this));
  } else if (m_rotation != 0) {
    m_visible_area.reset(
        new GGeoArea_quadrangle({flat_inverse(0, 0), flat_inverse(w, 0), flat_inverse(w, h), flat_inverse(0, h)}, this));
  } else {
    m_visible_area.reset(new GGeoArea_bbox(flat_inverse(0, h), flat_inverse(w, 0)));
  }
  const GGeoRect box = m_visible_area->get_rect();
  set_visible_box(box);

  GGeoArea_bbox walk;
  walk.x = box.x, walk.y = box.y, walk.width = box.width, walk.height = box.height;
  // The country is looked up at the box's x, y corner. Moving the origin by 80000 and adding
  // 160000 to the size grows opposite sides equally; the visible box set above keeps its size.
  if (m_map_type != 0 && m_manager && grows_walk_box(countryAt(m_manager, {box.x, box.y}))) {
    walk.x -= kWalkBoxGrowth, walk.y -= kWalkBoxGrowth;
    walk.width += 2 * kWalkBoxGrowth, walk.height += 2 * kWalkBoxGrowth;
  }

  const uint32_t range = level_range(m_zoom);
  // The low four bits hold the lowest level and the bits above them the highest: 0x53 gives levels
  // 3 to 5, a count of 3.
  const uint32_t lo = range & 15, hi = range >> 4;
  m_list_lo = lo;
  m_list_count = hi >= lo ? hi - lo + 1 : 0;
  Status result = kOk;
  const bool list_missing = m_map_type == 1 || m_map_type == 2;
  for (uint32_t level = lo; m_manager && level <= hi; ++level) {
    GQNodeAreaIterator it;
    it.begin(walk, level, level);
    uint32_t qnr = 0;
    for (;;) {
      const Status s = m_manager->next_qnode_in_area(it, &qnr, true);
      if (s == kEndOfIteration) break;
      if (s == kOk) {
        m_lists[level].push_back(qnr);
        continue;
      }
      // A missing QNode does not end the walk. Map types 1 and 2 list it anyway, so their layers
      // are still asked to draw it. Other failures leave the result alone, but at the lowest level
      // they enter m_missing too.
      if (s == kNotYetAvailable) {
        result = kNotYetAvailable;
        if (list_missing) m_lists[level].push_back(qnr);
      }
      if (level == lo) m_missing.push_back(qnr);
    }
    it.end();
  }
  if (m_map_type != 0 && m_manager) m_manager->poll();

  MutexLock lock(&m_mutex);
  m_busy = false;
  return result;
}

Status GMapRenderer::draw_layers(uint32_t pass) {
  uint32_t* pixels = nullptr;
  int32_t w = 0, stride = 0, h = 0;
  if (m_gfx) m_gfx->get_target(&pixels, &w, &stride, &h);
  if (!pixels || w == 0 || h == 0) return kOk;
  collect_visible_qnodes();
  const RoadLayerHooks& hooks = road_layer_hooks();
  // Runs after the collection, so the hook finds the frame's QNode lists filled.
  if (hooks.prepare_frame) hooks.prepare_frame(*this);
  if (m_draw_order) {
    for (const uint16_t* id = m_draw_order; *id != kEndOfList; ++id) draw_entry(*id, pass);
  }
  end_frame();
  return kOk;
}

// The low byte picks the layer and the masked bits its table. Pass 1 is limited to bitmap data
// layers and entry 0x8000, pass 2 leaves those out, and another pass value filters nothing.
void GMapRenderer::draw_entry(uint16_t id, uint32_t pass) {
  const uint32_t index = id & 0xFF;
  switch (id & kTableMaskAll) {
    case 0: {
      GRenderLayer* layer = index < kDataLayers ? m_data_layers[index] : nullptr;
      if (!layer) return;
      if (!layer->is_visible(*this)) {
        layer->release();
        return;
      }
      const bool bitmap = layer->get_kind() == kLayerKindBitmap;
      if ((pass == 1 && !bitmap) || (pass == 2 && bitmap)) return;
      const uint32_t d = data_level_of(index);
      // Only the lists of the current range exist.
      const GVector<uint32_t>* list = qnodes_of_level(d);
      if (d == kAbsentLevel || !list) return;
      layer->begin_draw(*this, id);
      for (uint32_t qnr : *list) layer->draw_qnode(*this, id, qnr);
      layer->end_draw(*this, id);
      return;
    }
    case 0x4000: {
      if (pass == 1) return;
      GRenderLayer* layer = index < kSpecialLayers ? m_special[index] : nullptr;
      if (layer && layer->is_visible(*this)) layer->begin_draw(*this, id);
      return;
    }
    default: {
      const bool background = index == 0;
      if (pass == 1 && id != 0x8000) return;
      // Ids 0x8000 and 0x8200 both have index 0 and so reach m_bg; the first is skipped in pass 2,
      // the second in pass 1.
      if (pass == 2 && background && id != 0x8200) return;
      GRenderLayer* layer = index == 0 ? &m_bg : index == 1 ? &m_labels : index == 2 ? m_debug : nullptr;
      if (layer && layer->is_visible(*this)) layer->begin_draw(*this, id);
      return;
    }
  }
}

// The lists are emptied after the hook, which can therefore still read the QNodes of this frame.
void GMapRenderer::end_frame() {
  const RoadLayerHooks& hooks = road_layer_hooks();
  if (hooks.finish_frame) hooks.finish_frame(*this);
  if (m_icons && m_icons->sweep_flag()) m_icons->sweep();
  empty_lists();
  if (m_manager) m_manager->purge_decoders();
}

}  // namespace zcore
