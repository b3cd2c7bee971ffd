#include "render/layers/GRenderLayer_labels.h"

#include "common/geometry/GeoMath.h"
#include "mapdata/countries/CountryAt.h"
#include "render/GMapRenderer.h"
#include "render/RoadLayerHooks.h"

namespace zcore {

GRenderLayer_labels::~GRenderLayer_labels() { free_road_labels(); }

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
        free_road_labels();
      }
      if (renderer.tilt() != 0) {
        const int32_t a = (renderer.tilt() >> 2) * 3 - renderer.orientation();
        m_tilt_matrix[0] = 0x10000;
        m_tilt_matrix[1] = sin512(a) * 256;
        m_tilt_matrix[2] = 0;
        m_tilt_matrix[3] = cos512(a) * 256;
      }
      renderer.clear_label_grid();
      break;
    }
    case 1:
      if (road_layer_hooks().draw_streets) road_layer_hooks().draw_streets(renderer);
      break;
    default: break;
  }
}

}  // namespace zcore
