#include "render/layers/TMCRenderLayer.h"

namespace zcore {

// Messages are drawn and hit-tested only with a source; none is attached yet.
void TMCRenderLayer::begin_draw(GMapRenderer& /*renderer*/, uint16_t /*id*/) {}

void TMCRenderLayer::select(GMapRenderer& /*renderer*/, uint16_t /*id*/, const GSelArea& /*area*/) {}

}  // namespace zcore
