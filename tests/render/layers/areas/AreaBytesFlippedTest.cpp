// Frames of the written area town whose block, building and water
// packages are changed byte by byte in both layouts: every position of
// each package with several values. Run under ASan, no frame may crash or
// read outside a buffer.
#include <gtest/gtest.h>

#include <map>

#include "render/layers/areas/AreaTown.h"

using zgeo_test::AreaTownTest;

namespace {

class AreaBytesFlipped : public AreaTownTest {};

TEST_F(AreaBytesFlipped, FramesSurviveEveryChangedByte) {
  uint32_t frames = 0;
  for (uint32_t version : {50000u, 40001u, 30000u}) {
    std::map<uint32_t, size_t> sizes;
    open(version, [&](uint32_t package, zgeo_fixtures::Bytes& b) { sizes[package] = b.size(); });
    for (uint32_t package : {46u, 104u, 72u, 64u, 100u}) {
      if (version == 30000 && package != 64) continue;
      for (size_t at = 0; at < sizes[package]; ++at) {
        for (int value = 0; value < 3; ++value) {
          open(version, [&](uint32_t p, zgeo_fixtures::Bytes& b) {
            if (p != package || at >= b.size()) return;
            b[at] = value == 0 ? 0xFF : value == 1 ? 0x00 : static_cast<uint8_t>(b[at] ^ 0x55);
          });
          view(3u << 23);  // buildings filled and outlined
          renderer->draw();
          ++frames;
        }
      }
    }
  }
  EXPECT_GT(frames, 300u);
}

}  // namespace
