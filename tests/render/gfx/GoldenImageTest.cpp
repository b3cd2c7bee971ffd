// The renderer against golden images (reviewed by eye when first written;
// compared exactly, the renderer being deterministic).
#include <gtest/gtest.h>

#include "render/Scenes.h"
#include "support/ImageCompare.h"
#include "render/RenderTestSupport.h"

namespace {

class GoldenImages : public zgeo_test::RenderTest, public ::testing::WithParamInterface<size_t> {};

TEST_P(GoldenImages, MatchExactly) {
  const zgeo_render::Scene& scene = zgeo_render::golden_scenes()[GetParam()];
  EXPECT_TRUE(zgeo_test::matches_golden(zgeo_render::render_scene(scene), ZGEO_SOURCE_DIR "/tests/render/golden",
                                        scene.name));
}

// The parameter is a scene's index, and the lambda turns it into that scene's name, so a failure
// names its picture. GoogleTest accepts only unique names of letters, digits and underscores here,
// which binds the names given to scenes.
INSTANTIATE_TEST_SUITE_P(Scenes, GoldenImages, ::testing::Range<size_t>(0, zgeo_render::golden_scenes().size()),
                         [](const auto& info) { return zgeo_render::golden_scenes()[info.param].name; });

TEST(ImageCompare, ReportsDifferencesAndWritesADiff) {
  zgeo_render::Image a, b;
  a.width = b.width = 2;
  a.height = b.height = 1;
  a.pixels = {0xFF000000, 0xFF101010};
  b.pixels = {0xFF000000, 0xFF121010};
  // The second pixels differ by 2 in one channel (0x12 against 0x10), so tolerance 0 fails and
  // tolerance 2 passes.
  EXPECT_FALSE(zgeo_test::images_match(a, b, 0, "compare_probe"));
  EXPECT_TRUE(zgeo_test::images_match(a, b, 2, "compare_probe"));
  zgeo_render::Image diff;
  ASSERT_TRUE(zgeo_render::read_png((zgeo_test::image_output_dir() / "compare_probe.diff.png").string(), &diff));
  // The diff marks the differing pixel in opaque red.
  EXPECT_EQ(diff.pixels[1], 0xFF0000FFu);
  // Images of different widths never match, even at a tolerance of 255.
  b.width = 1;
  EXPECT_FALSE(zgeo_test::images_match(a, b, 255, "compare_probe"));
}

}  // namespace
