// TrueType text against golden images (reviewed by eye when first written).
#include <gtest/gtest.h>

#include "render/FontTestSupport.h"
#include "render/TextScenes.h"
#include "support/ImageCompare.h"

namespace {

// Renders text scenes and compares each with the golden image stored under its name. The parameter
// is an index into text_scenes(), and the scene fonts must load before anything is drawn.
class TextGoldenImages : public zgeo_test::FontTest, public ::testing::WithParamInterface<size_t> {};

TEST_P(TextGoldenImages, MatchExactly) {
  ASSERT_EQ(zgeo_render::load_scene_fonts(), zcore::kOk);
  const zgeo_render::Scene& scene = zgeo_render::text_scenes()[GetParam()];
  EXPECT_TRUE(zgeo_test::matches_golden(zgeo_render::render_scene(scene), ZGEO_SOURCE_DIR "/tests/render/golden",
                                        scene.name));
}

// The range excludes its end, so the last index is size() - 1.
INSTANTIATE_TEST_SUITE_P(Scenes, TextGoldenImages, ::testing::Range<size_t>(0, zgeo_render::text_scenes().size()),
                         [](const auto& info) { return zgeo_render::text_scenes()[info.param].name; });

}  // namespace
