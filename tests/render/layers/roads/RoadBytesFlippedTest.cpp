// Frames of the written town whose road, rail and attribute packages are
// changed byte by byte: every position of each package with several
// values. Run under ASan, no frame may crash or read outside a buffer.
#include <gtest/gtest.h>

#include <map>

#include "render/layers/roads/RoadTown.h"

using zgeo_test::RoadTownTest;

namespace {

class RoadBytesFlipped : public RoadTownTest {};

TEST_F(RoadBytesFlipped, FramesSurviveEveryChangedByte) {
  // Package sizes first, from an unchanged town.
  std::map<uint32_t, size_t> sizes;
  open(2, [&](uint32_t package, zgeo_fixtures::Bytes& b) { sizes[package] = b.size(); });
  uint32_t frames = 0;
  for (uint32_t package : {53u, 56u, 19u, 81u, 50u, 62u, 70u}) {
    // Each package drawn at a zoom that shows it: highways at 9, coarse
    // primaries at 10, the rest at 13.
    const uint32_t zoom = package == 19 ? 9 : package == 81 ? 10 : 13;
    for (size_t at = 0; at < sizes[package]; ++at) {
      for (int value = 0; value < 3; ++value) {
        open(2, [&](uint32_t p, zgeo_fixtures::Bytes& b) {
          if (p != package || at >= b.size()) return;
          b[at] = value == 0 ? 0xFF : value == 1 ? 0x00 : static_cast<uint8_t>(b[at] ^ 0x55);
        });
        view(zoom);
        renderer->draw();
        ++frames;
      }
    }
  }
  EXPECT_GT(frames, 300u);
}

}  // namespace
