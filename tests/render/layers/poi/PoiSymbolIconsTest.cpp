// The point-of-interest icons of the resource file: one badge per category
// 0 to 50 from a symbols folder, the neutral dot where the table has no
// symbol or the folder lacks the file, and every badge readable by the
// renderer's SVG drawing.
#include <gtest/gtest.h>

#include <algorithm>
#include <filesystem>
#include <string>
#include <vector>

#include "common/memory/Mem.h"
#include "fixtures/PoiSymbolIcons.h"
#include "render/svg/SvgToBmp.h"
#include "support/TempDir.h"

namespace {

std::string text(const zgeo_fixtures::Bytes& b) { return std::string(b.begin(), b.end()); }

void write(const zgeo_test::TempDir& dir, const std::string& name, const std::string& content) {
  std::filesystem::create_directories(std::filesystem::path(dir.path(name)).parent_path());
  dir.write(name, std::vector<uint8_t>(content.begin(), content.end()));
}

TEST(PoiSymbolIcons, BadgesFromTheFolderAndNeutralOnesElsewhere) {
  zgeo_test::TempDir dir;
  const std::string triangle = "<path d=\"M 1 0 L 13 7 L 1 14 z\"/>";
  write(dir, "amenity/restaurant.svg", "<?xml version=\"1.0\"?>\n<svg xmlns=\"http://www.w3.org/2000/svg\" "
                                      "width=\"14\" height=\"14\" viewBox=\"0 0 14 14\">" + triangle + "</svg>\n");
  write(dir, "tourism/museum.svg", "<svg xmlns=\"http://www.w3.org/2000/svg\" width=\"28\" height=\"28\">"
                                  "<rect x=\"2\" y=\"2\" width=\"24\" height=\"24\"/></svg>");
  std::vector<uint32_t> missing;
  const std::vector<zgeo_fixtures::Bytes> icons = zgeo_fixtures::poi_icons(dir.path("."), &missing);
  ASSERT_EQ(icons.size(), zgeo_fixtures::kPoiIconCount);
  EXPECT_NE(text(icons[22]).find(triangle), std::string::npos);
  EXPECT_NE(text(icons[22]).find("scale(1.0000)"), std::string::npos);
  EXPECT_NE(text(icons[14]).find("scale(0.5000)"), std::string::npos);  // 28 pixels wide
  EXPECT_NE(text(icons[22]).find("fill=\"#C77400\""), std::string::npos);
  const std::string dot = "r=\"4\"";
  for (uint32_t c : {0u, 5u, 41u}) EXPECT_NE(text(icons[c]).find(dot), std::string::npos) << c;  // no symbol fits
  EXPECT_NE(text(icons[2]).find(dot), std::string::npos);  // its file is missing
  // Every category with a file named but absent is reported, the others not.
  for (uint32_t c = 0; c < zgeo_fixtures::kPoiIconCount; ++c) {
    const bool named = zgeo_fixtures::poi_symbols()[c].file != nullptr;
    const bool reported = std::find(missing.begin(), missing.end(), c) != missing.end();
    EXPECT_EQ(reported, named && c != 22 && c != 14) << c;
  }
  for (uint32_t c = 0; c < icons.size(); ++c) {
    uint8_t* bmp = zcore::render_svg_to_bmp(icons[c].data(), static_cast<uint32_t>(icons[c].size()), 24, 24);
    EXPECT_NE(bmp, nullptr) << c;
    zcore::mem_free(&bmp);
  }
  // Without a folder every icon is neutral and nothing is missing.
  missing.clear();
  for (const zgeo_fixtures::Bytes& icon : zgeo_fixtures::poi_icons("", &missing)) {
    EXPECT_NE(text(icon).find(dot), std::string::npos);
  }
  EXPECT_TRUE(missing.empty());
}

}  // namespace
