// Frames and selections of the written points of interest whose package is
// changed byte by byte: every position with several values, drawn with
// names at zoom 14 and hit-tested. Run under ASan, no frame may crash or
// read outside a buffer.
#include <gtest/gtest.h>

#include "render/layers/poi/PoiTown.h"
#include "render/selection/GSelArea.h"

namespace {

class PoiBytesFlipped : public zgeo_test::PoiTownTest {};

TEST_F(PoiBytesFlipped, FramesAndSelectionsSurviveEveryChangedByte) {
  layer.show_category(zcore::GRenderLayer_poi::kAllCategories, true);
  const size_t size = package.size();
  ASSERT_GT(size, 20u);
  uint32_t frames = 0;
  for (size_t at = 0; at < size; ++at) {
    for (int value = 0; value < 3; ++value) {
      open_map([&](zgeo_fixtures::Bytes& b) {
        b[at] = value == 0 ? 0xFF : value == 1 ? 0x00 : static_cast<uint8_t>(b[at] ^ 0x55);
      });
      view(14);
      draw();
      const zcore::GSelArea_rect all(0, 0, kW, kH);
      layer.select(*renderer, 68, all);
      layer.select_in_qnode(*renderer, 68, qnr, all);
      ++frames;
    }
  }
  EXPECT_EQ(frames, 3 * size);
}

}  // namespace
