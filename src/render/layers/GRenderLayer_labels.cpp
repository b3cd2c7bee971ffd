/*
 * Keeps road-number and exit labels and draws them over the finished map. Road layers hand labels
 * in while they draw; pass 2 then paints exits first and shields after them. Both kinds are owned
 * here and deleted when dropped. Pass 0 has to come first in a frame, since it refreshes the pixel
 * positions of the labels kept from earlier frames.
 */
#include "render/layers/GRenderLayer_labels.h"

#include "common/geometry/GeoMath.h"
#include "mapdata/countries/CountryAt.h"
#include "render/GMapRenderer.h"
#include "render/RoadLayerHooks.h"
#include "render/gfx/GGfx.h"
#include "render/layers/roadlabels/ExitLabel.h"
#include "render/layers/roadlabels/LabelGrid.h"
#include "render/layers/roadlabels/RoadShield.h"

namespace zcore {

namespace {

constexpr uint16_t kExitLayer = 71;
constexpr int32_t kLabelMargin = 16;
constexpr uint16_t kExitDescriptionsFlag = 4;

}  // namespace

GRenderLayer_labels::~GRenderLayer_labels() {
  free_road_labels();
  free_exit_labels();
}

void GRenderLayer_labels::free_exit_labels() {
  for (ExitLabel* label : m_exits) delete label;
  m_exits.clear();
}

void GRenderLayer_labels::add_exit_label(ExitLabel* label) {
  // Ownership passes to the layer even when the list cannot grow, so the caller must not touch the
  // label afterwards.
  if (label && m_exits.push_back(label) != 0) delete label;
}

void GRenderLayer_labels::reproject_road_labels(GMapRenderer& renderer) {
  GPointBuffer& buffer = renderer.points();
  // Holding the address of the link rather than the label lets the first entry be unlinked like
  // the others.
  RoadNumberLabel** link = &m_road_labels;
  while (RoadNumberLabel* label = *link) {
    bool visible = false;
    if (buffer.allocated() && renderer.projection().point) {
      buffer.set_input(&label->point);
      visible = renderer.projection().point(renderer, kLabelMargin, kLabelMargin);
      // The buffer must not go on pointing into a label that may be deleted just below.
      buffer.set_input(nullptr);
    }
    if (!visible) {
      *link = label->next;
      delete label;
      continue;
    }
    // The output slot is read now because the next label's projection uses the same buffer.
    label->screen = buffer.output()[0];
    mark_label_grid(renderer, label->screen.x, label->screen.y);
    link = &label->next;
  }
}

void GRenderLayer_labels::draw_labels(GMapRenderer& renderer) {
  if (GGfx* gfx = renderer.gfx()) gfx->set_text_matrix(nullptr);
  if (renderer.get_layer(kExitLayer)) {
    const bool descriptions =
        renderer.qnode_zoom_level() >= 14 && (renderer.display_flags() & kExitDescriptionsFlag) != 0;
    for (const ExitLabel* label : m_exits) draw_exit_label(renderer, *label, descriptions);
  }
  free_exit_labels();
  for (const RoadNumberLabel* label = m_road_labels; label; label = label->next) {
    draw_road_shield(renderer, label->country, label->screen.x, label->screen.y, label->text.data(),
                     label->text.length());
  }
}

void GRenderLayer_labels::free_road_labels() {
  while (RoadNumberLabel* label = m_road_labels) {
    m_road_labels = label->next;
    delete label;
  }
}

void GRenderLayer_labels::add_road_label(GMapRenderer& renderer, RoadNumberLabel* label) {
  if (!label) return;
  if (label->text.length() == 0) {
    delete label;
    return;
  }
  label->country = countryAt(renderer.manager(), label->point);
  label->next = m_road_labels;
  m_road_labels = label;
}

void GRenderLayer_labels::begin_draw(GMapRenderer& renderer, uint16_t id) {
  switch ((id >> 8) & 15) {
    case 0: {
      const uint16_t zoom = renderer.qnode_zoom_level();
      if (zoom != m_zoom) {
        m_zoom = zoom;
        // This comes before the reprojection, so labels of the old level neither cost a projection
        // nor take grid cells.
        free_road_labels();
      }
      if (renderer.tilt() != 0) {
        // Tilt 64 and orientation 10 give 16 * 3 - 10 = 38 steps.
        const int32_t a = (renderer.tilt() >> 2) * 3 - renderer.orientation();
        m_tilt_matrix[0] = 0x10000;
        m_tilt_matrix[1] = sin512(a) * 256;
        m_tilt_matrix[2] = 0;
        m_tilt_matrix[3] = cos512(a) * 256;
      }
      // The grid is emptied before the kept labels mark their cells; the other order would wipe
      // those marks.
      renderer.clear_label_grid();
      free_exit_labels();
      reproject_road_labels(renderer);
      break;
    }
    case 1:
      if (road_layer_hooks().draw_streets) road_layer_hooks().draw_streets(renderer);
      break;
    case 2:
      draw_labels(renderer);
      break;
    default: break;
  }
}

}  // namespace zcore
