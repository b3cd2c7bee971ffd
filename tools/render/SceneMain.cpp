// zgeo-render-scenes OUTDIR [SCALE]: draws every golden scene and writes it
// as OUTDIR/name.png, enlarged SCALE times (nearest pixel) for looking at.
#include <algorithm>
#include <cstdio>
#include <cstdlib>
#include <filesystem>

#include "common/core/ProcessState.h"
#include "render/gfx/RenderGlobals.h"
#include "render/text/FontList.h"
#include "render/Scenes.h"
#include "render/TextScenes.h"

// Returns 2 for a wrong number of arguments, and 1 when set-up or any scene fails.
int main(int argc, char** argv) {
  if (argc != 2 && argc != 3) {
    std::fprintf(stderr, "usage: zgeo-render-scenes OUTDIR [SCALE]\n");
    return 2;
  }
  std::filesystem::create_directories(argv[1]);
  if (zcore::init_render_globals() != 0) return 1;
  // atoi gives 0 for text that is not a number, and the lower bound of 1 turns that and negative
  // values into the plain size.
  const int scale = argc == 3 ? std::max(1, std::atoi(argv[2])) : 1;
  int failed = 0;
  // A picture that cannot be written is counted and the loop goes on, so one run reports every
  // failure.
  auto write_all = [&](const std::vector<zgeo_render::Scene>& scenes) {
    for (const auto& scene : scenes) {
      const std::string path = std::string(argv[1]) + "/" + scene.name + ".png";
      zgeo_render::Image image = zgeo_render::render_scene(scene);
      if (scale > 1) {
        zgeo_render::Image big;
        big.width = image.width * scale;
        big.height = image.height * scale;
        // Integer division repeats each source pixel: at scale 3, columns 0 to 2 read source
        // column 0 and column 3 reads column 1.
        for (int32_t y = 0; y < big.height; ++y)
          for (int32_t x = 0; x < big.width; ++x)
            big.pixels.push_back(image.pixels[static_cast<size_t>(y / scale) * image.width + x / scale]);
        image = std::move(big);
      }
      const bool ok = zgeo_render::write_png(path, image);
      std::printf("%s %s\n", ok ? "wrote" : "FAILED", path.c_str());
      failed += !ok;
    }
  };
  // Drawn before the fonts are loaded, so these scenes do not depend on whether fonts are found.
  write_all(zgeo_render::golden_scenes());
  // The text scenes need the fonts, which rebuild the render state.
  if (zgeo_render::load_scene_fonts() == 0) {
    write_all(zgeo_render::text_scenes());
  } else {
    std::fprintf(stderr, "no fonts: text scenes left out\n");
    failed += 1;
  }
  // Reached with or without fonts; the fonts go before the render globals, the reverse of the
  // set-up.
  zcore::release_fonts();
  zcore::release_render_globals();
  // The count is reduced to 0 or 1 because an exit status may keep only its low 8 bits, where 256
  // failures would look like success.
  return failed ? 1 : 0;
}
