// zgeo-render and zgeo-mkres as a user runs them: a Monaco frame, the
// refusals of bad inputs, and a resource file the renderer opens whole.
#include <gtest/gtest.h>

#include <cstdlib>
#include <filesystem>
#include <fstream>
#include <string>

#include "common/core/ProcessState.h"
#include "common/memory/MemBlock.h"
#include "common/resources/ResourceFile.h"
#include "render/MapResources.h"
#include "render/PngIO.h"
#include "render/RenderDataSupport.h"
#include "render/layers/SkyPicture.h"
#include "render/text/FontList.h"
#include "render/tools/ToolRun.h"
#include "support/TempDir.h"

namespace {

using zgeo_test::TempDir;

using zgeo_test::ToolRun;

// Runs the two command-line tools as separate processes and judges them by exit code, messages and
// the files they leave. The rendering tests build their commands with render_command, then read
// the PNG back or make sure none was written. The resource test goes further and loads the tool's
// output into this process through the renderer's own loader. That loading changes process-wide
// state, so the test resets it before and after, while the rendering tests touch only their
// temporary folder.
ToolRun run(const std::string& command, const TempDir& dir) { return zgeo_test::run_tool(command, dir); }

// An empty size leaves --size out, so the tool's own default applies. The scale is always given,
// and callers may append more options to the returned text.
std::string render_command(const std::string& map, const std::string& res, const std::string& center,
                           const std::string& size, const std::string& out) {
  return std::string(ZGEO_RENDER_TOOL) + " --map " + map + " --res " + res + " --fonts " + zgeo_fixtures::fonts_dir() +
         " --center " + center + " --mpp 4.5" + (size.empty() ? "" : " --size " + size) + " --out " + out;
}

TEST(RenderTool, DrawsTheMonacoView) {
  ZGEO_REQUIRE_RENDER_DATA();
  TempDir dir;
  const std::string out = dir.path("monaco.png");
  const ToolRun r = run(render_command(zgeo_test::monaco_container(), zgeo_test::render_resources(), "43.7384,7.4246", "",
                                   out) +
                        " --layers 0x8000,0x8A00 --time 3",
                    dir);
  EXPECT_EQ(r.exit_code, 0) << r.messages;
  EXPECT_NE(r.messages.find("median"), std::string::npos) << r.messages;
  zgeo_render::Image image;
  ASSERT_TRUE(zgeo_render::read_png(out, &image));
  // No size was passed, so 1024 x 768 is the tool's default.
  EXPECT_EQ(image.width, 1024);
  EXPECT_EQ(image.height, 768);
}

TEST(RenderTool, BadInputsGiveAMessageAndNoPicture) {
  ZGEO_REQUIRE_RENDER_DATA();
  TempDir dir;
  // A file that exists but holds only the letter x, which separates a wrong format from a missing
  // file.
  dir.write("not-gres.db", std::vector<uint8_t>(64, 'x'));
  const std::string map = zgeo_test::monaco_container(), res = zgeo_test::render_resources();
  // Apart from the last, each command spoils one argument of render_command and keeps the others
  // usable, so a refusal can be traced to that argument. The last is spelled out because
  // render_command always adds --mpp.
  struct Case {
    const char* what;
    std::string command;
  } cases[] = {
      {"missing container", render_command(dir.path("missing.cdt"), res, "43.7,7.4", "", dir.path("out.png"))},
      {"resource file not GRES", render_command(map, dir.path("not-gres.db"), "43.7,7.4", "", dir.path("out.png"))},
      {"missing resource file", render_command(map, dir.path("none.db"), "43.7,7.4", "", dir.path("out.png"))},
      {"centre without a comma", render_command(map, res, "43.7", "", dir.path("out.png"))},
      {"centre with text", render_command(map, res, "43.7,east", "", dir.path("out.png"))},
      {"centre off the globe", render_command(map, res, "95,7.4", "", dir.path("out.png"))},
      {"size without x", render_command(map, res, "43.7,7.4", "1024", dir.path("out.png"))},
      {"size of 0", render_command(map, res, "43.7,7.4", "0x768", dir.path("out.png"))},
      {"size with text", render_command(map, res, "43.7,7.4", "wide", dir.path("out.png"))},
      {"no scale", std::string(ZGEO_RENDER_TOOL) + " --map " + map + " --res " + res + " --fonts x --center 1,2 --out " +
                       dir.path("out.png")},
  };
  for (const Case& c : cases) {
    const ToolRun r = run(c.command, dir);
    EXPECT_NE(r.exit_code, 0) << c.what;
    EXPECT_NE(r.messages.find("zgeo-render"), std::string::npos) << c.what << ": " << r.messages;
    // All cases name the same picture and nothing deletes it between runs, so one written by
    // mistake would fail the later cases as well.
    EXPECT_FALSE(std::filesystem::exists(dir.path("out.png"))) << c.what;
  }
}

TEST(MkresTool, WritesAResourceFileTheRendererOpensWhole) {
  // The resource file and the fonts are held process-wide; without the reset, what an earlier test
  // loaded could be counted here.
  zcore::reset_process_state();
  TempDir dir;
  const std::string out = dir.path("resource.db");
  const ToolRun r = run(std::string(ZGEO_MKRES_TOOL) + " --font " + zgeo_fixtures::dejavu_sans_path() + " " + out, dir);
  ASSERT_EQ(r.exit_code, 0) << r.messages;
  // The loader returns 0 on success. The checks below use what it opened, so a failure ends the
  // test here.
  ASSERT_EQ(zcore::load_map_resources(dir.u16("resource.db").c_str()), 0u);
  // One --font was passed, so exactly one font must be registered.
  EXPECT_EQ(zcore::font_count(), 1u);
  zcore::ResourceFile& file = zcore::ResourceFile::instance();
  for (uint32_t item : {1u, 2u}) {
    zcore::MemBlock sky;
    ASSERT_EQ(file.find(item, sky), 0u) << item;
    EXPECT_TRUE(zcore::check_sky_picture(sky.data(), sky.size(), nullptr)) << item;
  }
  zcore::MemBlock parts;
  // Starts at 0, so a call that leaves it untouched fails the check for at least one part.
  uint16_t count = 0;
  EXPECT_EQ(file.read_parts(29, parts, true, &count), 0u);
  EXPECT_GE(count, 1u);
  // Fonts are released before the state is reset, so the next test in this process starts without
  // them.
  zcore::release_fonts();
  zcore::reset_process_state();

  // A font that cannot be found must stop the tool before it leaves a resource file, even an
  // incomplete one.
  const ToolRun missing = run(std::string(ZGEO_MKRES_TOOL) + " --font " + dir.path("none.ttf") + " " + dir.path("x.db"), dir);
  EXPECT_NE(missing.exit_code, 0);
  EXPECT_FALSE(std::filesystem::exists(dir.path("x.db")));
}

}  // namespace
