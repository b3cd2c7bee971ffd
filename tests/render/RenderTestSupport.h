#pragma once
// A small bound buffer with the render globals set up around each test.
#include <gtest/gtest.h>

#include <cstdint>
#include <vector>

#include "common/core/ProcessState.h"
#include "render/gfx/GGfx.h"
#include "render/gfx/RenderGlobals.h"

namespace zgeo_test {

struct Canvas {
  Canvas(int32_t w, int32_t h, uint32_t fill = 0xFF000000) : width(w), height(h), pixels(static_cast<size_t>(w) * h, fill) {
    gfx.set_target(pixels.data(), w, static_cast<uint32_t>(w) * 4, h, zcore::kTargetDirect);
  }
  uint32_t at(int32_t x, int32_t y) const { return pixels[static_cast<size_t>(y) * width + x]; }
  // Pixels that differ from `background`.
  int32_t count_not(uint32_t background) const {
    int32_t n = 0;
    for (uint32_t p : pixels) n += p != background;
    return n;
  }
  int32_t width, height;
  std::vector<uint32_t> pixels;
  zcore::GGfx gfx;
};

class RenderTest : public ::testing::Test {
 protected:
  void SetUp() override {
    zcore::reset_process_state();
    ASSERT_EQ(zcore::init_render_globals(), 0u);
  }
  void TearDown() override { zcore::release_render_globals(); }
};

}  // namespace zgeo_test
