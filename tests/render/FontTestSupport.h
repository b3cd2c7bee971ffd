#pragma once
// Fonts for the text tests. The built-in face of resource item 0 comes from
// a resource container written with ResourceWriter around the bytes of a
// Debian font; further faces come from the fonts folders (TestFonts.h).
#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "common/core/ProcessState.h"
#include "common/core/Status.h"
#include "fixtures/FixtureBytes.h"
#include "fixtures/ResourceWriter.h"
#include "fixtures/TestFonts.h"
#include "render/text/FontList.h"
#include "render/MapResources.h"
#include "render/gfx/RenderGlobals.h"
#include "render/text/TextEngine.h"
#include "support/TempDir.h"

namespace zgeo_test {

// The multi-part item the renderer reads with the built-in face.
inline const std::vector<zgeo_fixtures::Bytes>& font_parts() {
  static const std::vector<zgeo_fixtures::Bytes> parts{{1, 2, 3, 4, 5}, {6, 7}};
  return parts;
}

// A container whose item 0 holds `font` and whose item 29 holds font_parts().
inline zgeo_fixtures::Bytes font_container(const zgeo_fixtures::Bytes& font, bool with_parts = true) {
  zgeo_fixtures::ResourceWriter writer;
  writer.add(1, zcore::kBuiltInFontItem, font);
  if (with_parts) writer.add_parts(1, zcore::kFontPartsItem, font_parts());
  return writer.build();
}

inline zgeo_fixtures::Bytes font_bytes(const std::string& path) {
  zgeo_fixtures::Bytes bytes = zgeo_fixtures::read_file(path);
  EXPECT_FALSE(bytes.empty()) << "cannot read " << path << " (set ZGEO_FONTS_DIR or ZGEO_ARABIC_FONTS_DIR)";
  return bytes;
}

inline std::string dejavu(const std::string& name) { return zgeo_fixtures::fonts_dir() + "/" + name; }

class FontTest : public ::testing::Test {
 protected:
  void SetUp() override { zcore::reset_process_state(); }
  void TearDown() override {
    zcore::release_fonts();
    zcore::set_text_engine(nullptr);  // other suites of this binary run without TrueType
    zcore::reset_process_state();
  }

  // Writes a container and loads it as the map does: the result of
  // load_map_resources.
  zcore::Status load_container(const zgeo_fixtures::Bytes& container) {
    dir.write("resource.db", container);
    return zcore::load_map_resources(dir.u16("resource.db").c_str());
  }
  // The map's start-up with `font` as the built-in face; then every further
  // face file appended in the given order.
  void load_fonts(const std::string& builtin, const std::vector<std::string>& more = {}) {
    ASSERT_EQ(load_container(font_container(font_bytes(builtin))), zcore::kOk);
    for (const std::string& path : more) ASSERT_EQ(zcore::load_font_file(path.c_str(), -1), zcore::kOk) << path;
  }

  TempDir dir;
};

}  // namespace zgeo_test
