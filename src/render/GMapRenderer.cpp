/*
 * Keeps a map view's layers in step with its map type: which layers exist, at which zooms they
 * show and which data levels each zoom needs. init binds the GGfx, allocates the point buffer that
 * the projection helpers need and applies the draw order, which creates missing layers through the
 * factory. Level ranges are cached per zoom and belong to a generation; ensure_level_ranges
 * recomputes them once that generation has changed. The projection helpers lend the caller's
 * points to m_points for one callback only.
 */
#include "render/GMapRenderer.h"

#include <cstring>

#include "mapdata/store/GMapDataHooks.h"
#include "mapdata/store/GMapDataManager.h"
#include "render/LevelRanges.h"
#include "render/gfx/GGfx.h"
#include "render/gfx/RenderGlobals.h"
#include "render/layers/GRenderLayer.h"
#include "render/layers/RenderLayerFactory.h"

namespace zcore {
namespace {

constexpr uint16_t kTableMask = 0xC000;
constexpr uint16_t kSpecialTable = 0x4000;
constexpr uint16_t kEmbeddedTable = 0x8000;
constexpr uint16_t kDebugSlot = 0x8002;

// The package levels of the layers whose data lies at fixed levels
// (bitmap and elevation tiles); 0 for the others.
uint8_t fixed_level(uint32_t code) {
  switch (code) {
    case 92: case 95: case 99: return 12;
    case 93: return 11;
    case 94: return 8;
    case 34: return 10;
    case 98: return 14;
    case 96: case 97: return 15;
    default: return 0;
  }
}

}  // namespace

GMapRenderer::GMapRenderer() { std::memset(m_level_ranges, kInitialLevelRange, sizeof m_level_ranges); }

GMapRenderer::~GMapRenderer() {
  for (GRenderLayer*& layer : m_data_layers) delete layer, layer = nullptr;
  for (uint32_t i = 0; i < kSpecialLayers; ++i) {
    // A special layer without its owned bit belongs to someone else, so only the slot is cleared.
    if (m_special_owned & (1u << i)) delete m_special[i];
    m_special[i] = nullptr;
  }
  delete m_debug;
}

Status GMapRenderer::init(GGfx* gfx, GMapDataManager* manager) {
  m_manager = manager;
  build_scale_table();
  std::memset(m_level_ranges, kInitialLevelRange, sizeof m_level_ranges);
  m_ranges_generation = 0;
  // Polygons and lines need the shared rasteriser and work area even when
  // no resources were loaded before.
  if (!raster_set()) {
    const Status s = init_render_globals();
    if (s != kOk) return s;
  }
  const Status bound = set_gfx(gfx);
  if (bound != kOk) {
    release_gfx_resources();
    return bound;
  }
  if (m_points.allocate() != kOk) return kOutOfMemory;
  // The buffer starts without an input; the projection helpers set one for each call.
  m_points.set_input(nullptr);
  if (!m_icons) m_icons.reset(new GIconCache);
  apply_draw_order(draw_order_of(m_map_type));
  set_level_ranges_reset_hook(&invalidate_level_ranges);
  invalidate_level_ranges();
  return kOk;
}

Status GMapRenderer::set_gfx(GGfx* gfx) {
  if (!gfx) {
    m_gfx = nullptr;
    return kOk;
  }
  // The last argument tells whether a GGfx was already bound, so this call must come before m_gfx
  // is replaced.
  bind_viewport(gfx->width(), gfx->height(), m_gfx != nullptr);
  m_gfx = gfx;
  // release_gfx_resources drops the icon table, so a later binding makes a new one. The point
  // buffer is not remade here; init allocates it.
  if (!m_icons) m_icons.reset(new GIconCache);
  return kOk;
}

void GMapRenderer::release_gfx_resources() {
  if (m_gfx) {
    m_gfx = nullptr;
    m_points.release();
    delete m_debug;
    m_debug = nullptr;
  }
  m_icons.reset();
  m_visible_area.reset();
}

GRenderLayer* GMapRenderer::get_layer(uint16_t id) const {
  // Pass flags drop out of the lookup: 0x0122 has table 0 and index 0x22, the same layer as
  // 0x0022.
  const uint32_t index = id & 0xFF;
  switch (id & kTableMask) {
    case 0: return index < kDataLayers ? m_data_layers[index] : nullptr;
    case kSpecialTable: return index < kSpecialLayers ? m_special[index] : nullptr;
    case kEmbeddedTable:
      // The background and labels are members of the renderer, so a caller must not delete what
      // these two ids return.
      if (index == 0) return const_cast<GRenderLayer_bg*>(&m_bg);
      if (index == 1) return const_cast<GRenderLayer_labels*>(&m_labels);
      return index == 2 ? m_debug : nullptr;
    default: return nullptr;
  }
}

Status GMapRenderer::set_layer(uint16_t id, GRenderLayer* layer, bool owned) {
  const uint32_t index = id & 0xFF;
  if ((id & kTableMask) == 0 && index < kDataLayers) {
    // Storing the layer a slot already holds must not delete it, or the slot would keep a dangling
    // pointer.
    if (m_data_layers[index] != layer) delete m_data_layers[index];
    m_data_layers[index] = layer;
  } else if ((id & kTableMask) == kSpecialTable && index < kSpecialLayers) {
    const uint8_t bit = static_cast<uint8_t>(1u << index);
    if ((m_special_owned & bit) && m_special[index] != layer) delete m_special[index];
    m_special[index] = layer;
    m_special_owned = owned ? (m_special_owned | bit) : (m_special_owned & ~bit);
  } else if ((id & 0xF0FF) == kDebugSlot) {
    m_debug = layer;
  }
  return kOk;
}

uint32_t GMapRenderer::apply_draw_order(const uint16_t* list) {
  uint32_t n = 0;
  for (; list[n] != kEndOfList; ++n) {
    // Clears the pass flags in bits 8 to 11, so a layer listed for several passes is created once.
    const auto id = static_cast<uint16_t>(list[n] & 0xF0FF);
    if (get_layer(id)) continue;
    if ((id & kTableMask) == 0) {
      // The background and labels always exist and were skipped above; an empty debug slot gets no
      // layer here.
      createRenderLayer(id, this);
    } else if ((id & kTableMask) == kSpecialTable) {
      createSpecialRenderLayer(id, this);
    }
  }
  // Comes after the creation loop because apply_zoom_masks passes over ids that have no layer yet.
  apply_zoom_masks(kZoomMasks);
  m_draw_order = list;
  // Two bytes per id plus the end marker: three ids give 8.
  return 2 * (n + 1);
}

uint32_t GMapRenderer::apply_zoom_masks(const ZoomMaskPair* pairs) {
  uint32_t n = 0;
  for (; pairs[n].id != kEndOfList; ++n) {
    if (GRenderLayer* layer = get_layer(pairs[n].id)) layer->zoom_mask = pairs[n].mask;
  }
  return 4 * (n + 1);
}

Status GMapRenderer::apply_layer_params(const ColourRecord* records) {
  for (const ColourRecord* r = records; r->id != kEndOfList; ++r) {
    GRenderLayer* layer = get_layer(r->id);
    if (!layer) continue;
    // A failing record stops the loop, and the records before it stay applied.
    const Status s = layer->set_param(this, r->index, r->colour());
    if (s != kOk) return s;
  }
  return kOk;
}

uint32_t GMapRenderer::map_type_of_api(int32_t api_type) {
  return api_type >= 2 && api_type <= 4 ? static_cast<uint32_t>(api_type - 1) : 0;
}

void GMapRenderer::set_map_type(uint32_t type) {
  m_map_type = type < kMapTypes ? type : 0;
  // Layers and zoom masks must be in place before the ranges are computed, since
  // compute_level_ranges reads both.
  apply_draw_order(draw_order_of(m_map_type));
  compute_level_ranges();
}

void GMapRenderer::set_night_colors(bool night) {
  if (night) {
    m_display_flags |= kNightFlag;
    apply_layer_params(kNightColours);
  } else {
    m_display_flags &= static_cast<uint16_t>(~kNightFlag);
    apply_layer_params(kDayColours);
  }
  m_bg.set_param(nullptr, GRenderLayer_bg::kSkyParam, night ? 2 : 1);
}

uint8_t GMapRenderer::data_level_of(uint32_t code) const {
  // Fixed levels win over the manager's package level. Without a manager, every other code inside
  // the table counts as absent.
  if (const uint8_t fixed = fixed_level(code)) return fixed;
  if (code >= kDataLayers) return 0;
  return m_manager ? m_manager->package_level(code, false) : kAbsentLevel;
}

// Packs the span of data levels visible at each zoom into one byte: layers at 5, 9 and 12 give
// 0xC5. A zoom with no usable layer gives 0x00.
void GMapRenderer::compute_level_ranges() {
  for (uint32_t z = 0; z < kQNodeLevels; ++z) {
    uint32_t highest = 0, lowest = 15;
    for (uint32_t code = 0; code < kDataLayers; ++code) {
      const GRenderLayer* layer = m_data_layers[code];
      if (!layer || !((layer->zoom_mask >> z) & 1)) continue;
      const uint32_t d = data_level_of(code);
      // A level byte past 15 is absent data too: no list holds such a level.
      if (d > 15) continue;
      highest = d > highest ? d : highest;
      lowest = d < lowest ? d : lowest;
    }
    if (lowest == 15) lowest = 0;
    m_level_ranges[z] = static_cast<uint8_t>(highest << 4 | lowest);
  }
  // Notes the generation these ranges belong to, so ensure_level_ranges does nothing until it
  // changes.
  m_ranges_generation = level_ranges_generation();
}

void GMapRenderer::ensure_level_ranges() {
  if (m_ranges_generation != level_ranges_generation()) compute_level_ranges();
}

uint8_t* GMapRenderer::get_svg_icon(const void* document, uint32_t length, int32_t width, int32_t height) {
  return m_icons ? m_icons->get_svg_icon(document, length, width, height) : nullptr;
}

void GMapRenderer::refresh_projection() {
  set_scale(m_resolution);
  install_projection();
}

bool GMapRenderer::geo_to_pixel(const PackedGeoCoordinate& point, bool refresh, GfxPoint* out) {
  // Without a refresh the point goes through the projection installed last, which must still match
  // the view.
  if (refresh) refresh_projection();
  if (!m_points.allocated()) return false;
  m_points.set_input(&point);
  const bool visible = m_callbacks.point(*this, 12, 12);
  // The input is the caller's memory, so the pointer is dropped as soon as the callback returns.
  m_points.set_input(nullptr);
  // Written even when the point is not visible.
  if (out) *out = m_points.output()[0];
  return visible;
}

bool GMapRenderer::geo_to_pixels(const PackedGeoCoordinate* points, uint32_t n, GfxPoint* out) {
  refresh_projection();
  if (!m_points.allocated()) return false;
  m_points.set_input(points);
  const bool visible = m_callbacks.polygon(*this, n);
  m_points.set_input(nullptr);
  // The capacity check keeps the copy inside the buffer. With a larger n, out stays untouched and
  // the callback's result is still returned.
  if (out && m_points.capacity() >= n) std::memcpy(out, m_points.output(), sizeof(GfxPoint) * n);
  return visible;
}

// The 16 words of 32 bits cover 2048 x 1024 pixels at 64 pixels per cell.
void GMapRenderer::clear_label_grid() { std::memset(m_label_grid, 0, sizeof m_label_grid); }

}  // namespace zcore
