#pragma once
// The traffic layer (special layer 0x4003): draws the messages of a TMC
// message source and hit-tests their icons. The renderer's factory makes it
// without a source, and without one it draws and hits nothing. Its line
// colours arrive as parameters 0 and 1.
#include "render/layers/GRenderLayer.h"

namespace zcore {

class TMCMessageSource;

class TMCRenderLayer : public GRenderLayer {
 public:
  explicit TMCRenderLayer(TMCMessageSource* source) : m_source(source) {}
  ~TMCRenderLayer() override = default;

  void begin_draw(GMapRenderer& renderer, uint16_t id) override;
  void select(GMapRenderer& renderer, uint16_t id, const GSelArea& area) override;

  TMCMessageSource* source() const { return m_source; }

 private:
  TMCMessageSource* m_source;  // not owned
};

}  // namespace zcore
