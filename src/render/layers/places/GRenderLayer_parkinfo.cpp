/*
 * Passes a QNode to draw_info_labels in the slanted style, with no leading bits and parameter 0 as
 * colour.
 */
#include "render/layers/places/GRenderLayer_parkinfo.h"

#include "render/layers/places/InfoLabels.h"

namespace zcore {

void GRenderLayer_parkinfo::draw_qnode(GMapRenderer& renderer, uint16_t /*id*/, uint32_t qnr) {
  draw_info_labels(renderer, qnr, m_code, 0, InfoLabelStyle::kSlanted, m_params[0]);
}

}  // namespace zcore
