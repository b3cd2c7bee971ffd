// The process-wide render state: creation, release, the text engine's part
// in it and the process reset.
#include <gtest/gtest.h>

#include <vector>

#include "common/memory/Mem.h"
#include "common/core/ProcessState.h"
#include "render/gfx/GGfx.h"
#include "render/gfx/RasterSet.h"
#include "render/gfx/RenderGlobals.h"
#include "render/text/TextEngine.h"

using namespace zcore;

namespace {

// Stands in for the text engine and counts the calls that reach it. With fail set, init_state
// still counts the call but reports kOutOfMemory, which lets a test break the last part of the
// setup.
struct CountingText : TextEngine {
  Status init_state() override {
    ++inits;
    return fail ? kOutOfMemory : kOk;
  }
  void release_state() override { ++releases; }
  int32_t draw_text_ttf(GGfx&, const char16_t*, int32_t, int32_t, int32_t, int32_t, uint32_t) override { return 0; }
  void draw_glyph(GGfx&, const FT_Outline_*, int32_t, int32_t, int32_t, uint32_t) override { ++glyphs; }
  void draw_glyph_transformed(GGfx&, int32_t, int32_t, const GGlyphPath*, int32_t, uint32_t, int32_t,
                              int32_t) override {
    ++glyphs;
  }
  int inits = 0, releases = 0, glyphs = 0;
  bool fail = false;
};

class RenderGlobalsTest : public ::testing::Test {
 protected:
  // The state belongs to the process, so each test starts from a reset and leaves nothing to the
  // next.
  void SetUp() override { reset_process_state(); }
  void TearDown() override {
    // An engine made in a test body is already destroyed here, so its pointer is dropped before
    // the reset can use it.
    set_text_engine(nullptr);
    reset_process_state();
  }
};

TEST_F(RenderGlobalsTest, InitCreatesAndReleaseFreesTheSharedState) {
  EXPECT_EQ(raster_set(), nullptr);
  EXPECT_EQ(work_area(), nullptr);
  ASSERT_EQ(init_render_globals(), kOk);
  EXPECT_NE(raster_set(), nullptr);
  EXPECT_EQ(work_area_size(), kWorkAreaBytes);
  ASSERT_EQ(init_render_globals(), kOk);  // again: the old state goes first
  release_render_globals();
  EXPECT_EQ(raster_set(), nullptr);
  EXPECT_EQ(work_area(), nullptr);
  EXPECT_EQ(scratch_area(16), nullptr);  // nothing without the globals
}

TEST_F(RenderGlobalsTest, InitFailsCleanlyWithoutMemory) {
  {
    // The inner scope ends the allocation failure before the checks below.
    ScopedAllocFailure fail(0, 1);
    EXPECT_EQ(init_render_globals(), kOutOfMemory);
  }
  EXPECT_EQ(raster_set(), nullptr);
  EXPECT_EQ(work_area(), nullptr);
}

TEST_F(RenderGlobalsTest, TextEngineBuildsAndFreesItsStateWithTheGlobals) {
  CountingText text;
  set_text_engine(&text);
  EXPECT_EQ(text.inits, 0);  // no globals yet
  // A registered engine is not handed out until the globals exist.
  EXPECT_EQ(text_engine(), nullptr);
  ASSERT_EQ(init_render_globals(), kOk);
  EXPECT_EQ(text.inits, 1);
  EXPECT_EQ(text_engine(), &text);
  std::vector<uint32_t> px(16);
  GGfx g;
  g.set_target(px.data(), 4, 16, 4, kTargetDirect);
  // Null glyph data is fine here because CountingText ignores its arguments; only the forwarding
  // is tested.
  g.draw_glyph(nullptr, 0, 0, 16, 0xFF000000);
  g.draw_glyph_transformed(0, 0, nullptr, 16, 0xFF000000, 0x10000, 0);
  EXPECT_EQ(text.glyphs, 2);
  release_render_globals();
  EXPECT_EQ(text.releases, 1);
  text.fail = true;
  EXPECT_EQ(init_render_globals(), kOutOfMemory);  // its failure undoes the rest
  EXPECT_EQ(raster_set(), nullptr);
  // The count stays at 1: an engine whose init_state failed is not asked to release.
  EXPECT_EQ(text.releases, 1);
}

TEST_F(RenderGlobalsTest, ProcessResetForgetsTheCurrentGfx) {
  ASSERT_EQ(init_render_globals(), kOk);
  std::vector<uint32_t> px(16);
  GGfx g;
  g.set_target(px.data(), 4, 16, 4, kTargetDirect);
  // Binding a target is what makes a GGfx the current one.
  EXPECT_EQ(current_gfx(), &g);
  reset_process_state();
  // g is still alive here; the reset must drop the process's pointer to it without waiting for its
  // destructor.
  EXPECT_EQ(current_gfx(), nullptr);
  EXPECT_EQ(raster_set(), nullptr);
}

TEST_F(RenderGlobalsTest, WideBufferGrowsTheWorkAreaAtBindTime) {
  ASSERT_EQ(init_render_globals(), kOk);
  std::vector<uint32_t> px(3000 * 2);
  GGfx g;
  g.set_target(px.data(), 3000, 12000, 2, kTargetDirect);
  // 3000 columns of 4 bytes need 12,000 bytes, and set_target alone must provide them, before
  // anything is drawn.
  EXPECT_GE(work_area_size(), 12000u);
  // The rasteriser's clip box follows the GGfx clip in full-buffer terms.
  g.set_viewport(100, 0, 50, 2);
  // The clip is relative to the viewport, while the rasteriser's box counts from the buffer's edge
  // and includes its last column and row. Left is 100 + 10 = 110, right is 110 + 5 - 1 = 114, and
  // a clip one row high ends at row 0.
  g.set_clip(10, 0, 5, 1);
  const agg::rect_i& box = raster_set()->base.clip_box();
  EXPECT_EQ(box.x1, 110);
  EXPECT_EQ(box.x2, 114);
  EXPECT_EQ(box.y2, 0);
  g.set_clip(10, 0, 0, 1);  // empty: nothing visible
  // With inclusive bounds, x1 == x2 would still be one column, so an empty clip needs x1 beyond
  // x2.
  EXPECT_GT(raster_set()->base.clip_box().x1, raster_set()->base.clip_box().x2);
}

}  // namespace
