// Selection: the hit test of the layers of the draw order against a
// selection area in screen pixels, over the QNodes of the visible area.
#include "render/GMapRenderer.h"
#include "render/layers/GRenderLayer.h"
#include "render/selection/GSelArea.h"

namespace zcore {
namespace {

bool listed(uint16_t id, const uint16_t* ids, uint32_t count) {
  for (uint32_t i = 0; i < count; ++i) {
    if (ids[i] == id) return true;
  }
  return false;
}

}  // namespace

// Without a position, the record takes the map point under the centre of the selection area.
// push_back reports success as 0.
Status GMapRenderer::add_selection(SelectionRecord record, const PackedGeoCoordinate* position,
                                   const GSelArea& area) {
  if (position) {
    record.position = *position;
  } else {
    const GfxPoint c = area.get_center();
    pixel_to_geo(c.x, c.y, &record.position);
  }
  return m_selection.push_back(record) == 0 ? kOk : kOutOfMemory;
}

// Drops the previous selection, then collects the visible QNodes itself, since the lists are empty
// between frames. Results follow the draw order; null ids admit every entry, while a non-null list
// with a count of 0 admits none.
Status GMapRenderer::select_objects(const GSelArea& area, const uint16_t* ids, uint32_t id_count) {
  m_selection.clear();
  collect_visible_qnodes();
  for (const uint16_t* entry = m_draw_order; entry && *entry != kEndOfList; ++entry) {
    const uint16_t id = *entry;
    if (ids && !listed(id, ids, id_count)) continue;
    const uint32_t index = id & 0xFF;
    switch (id & kTableMaskAll) {
      case 0: {
        GRenderLayer* layer = index < kDataLayers ? m_data_layers[index] : nullptr;
        if (!layer || !layer->is_visible(*this)) break;
        const uint32_t d = data_level_of(index);
        const GVector<uint32_t>* list = qnodes_of_level(d);
        // As in draw_entry, a layer whose level is outside the current range is skipped.
        if (d == kAbsentLevel || !list) break;
        // The layer is asked once as a whole, then once per listed QNode.
        layer->select(*this, id, area);
        for (uint32_t qnr : *list) layer->select_in_qnode(*this, id, qnr, area);
        break;
      }
      case 0x4000: {
        GRenderLayer* layer = index < kSpecialLayers ? m_special[index] : nullptr;
        if (layer && layer->is_visible(*this)) layer->select(*this, id, area);
        break;
      }
      // Entries of the remaining table, such as the background and labels, take no part in
      // selection.
      default:
        break;
    }
  }
  empty_lists();
  return kOk;
}

}  // namespace zcore
