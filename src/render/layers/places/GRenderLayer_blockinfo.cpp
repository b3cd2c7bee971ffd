/*
 * Passes a QNode to draw_info_labels in the plain style, with 2 leading bits for code 37,
 * otherwise 0.
 */
#include "render/layers/places/GRenderLayer_blockinfo.h"

#include "render/layers/places/InfoLabels.h"

namespace zcore {

void GRenderLayer_blockinfo::draw_qnode(GMapRenderer& renderer, uint16_t /*id*/, uint32_t qnr) {
  draw_info_labels(renderer, qnr, m_code, m_code == 37 ? 2 : 0, InfoLabelStyle::kPlain, m_params[0]);
}

}  // namespace zcore
