// Icons of the SVG corpus rendered into BMPs, against golden images
// (reviewed by eye when first written). AGG's curve and stroke arithmetic is
// in doubles, so a difference of one step per channel is allowed.
#include <gtest/gtest.h>

#include <string>

#include "render/SvgTestSupport.h"
#include "fixtures/SvgCorpus.h"
#include "render/svg/SvgToBmp.h"
#include "support/ImageCompare.h"

namespace {

struct GoldenIcon {
  const char* golden;
  const zgeo_fixtures::SvgDocument* doc;
  int32_t width, height;
  bool fit;
};

const GoldenIcon kIcons[] = {
    {"svg_pin_30", &zgeo_fixtures::kSvgPin, 30, 30, false},
    {"svg_warning_24", &zgeo_fixtures::kSvgWarning, 24, 24, false},
    {"svg_parking_fit_40x24", &zgeo_fixtures::kSvgParking, 40, 24, true},
    {"svg_styled_32", &zgeo_fixtures::kSvgStyled, 32, 32, false},
};

class SvgGolden : public ::testing::TestWithParam<GoldenIcon> {};

TEST_P(SvgGolden, MatchesItsImage) {
  const GoldenIcon& icon = GetParam();
  const zgeo_fixtures::SvgDocument& doc = *icon.doc;
  uint8_t* p = icon.fit ? zcore::render_svg_to_bmp_fit(doc.text, doc.length(), icon.width, icon.height)
                        : zcore::render_svg_to_bmp(doc.text, doc.length(), icon.width, icon.height);
  ASSERT_NE(p, nullptr);
  zgeo_test::Bmp bmp(p, icon.width, icon.height);
  EXPECT_TRUE(zgeo_test::matches_golden(bmp.image(), ZGEO_SOURCE_DIR "/tests/render/golden", icon.golden, 1));
}

INSTANTIATE_TEST_SUITE_P(Icons, SvgGolden, ::testing::ValuesIn(kIcons),
                         [](const auto& info) { return std::string(info.param.golden); });

}  // namespace
