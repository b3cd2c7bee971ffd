#pragma once
// Scenes drawn with the renderer for the golden images of the render tests
// and for looking at: zgeo-render-scenes OUTDIR writes each as OUTDIR/name.png.
#include <cstdint>
#include <functional>
#include <string>
#include <vector>

#include "render/PngIO.h"

namespace zcore {
class GGfx;
}

namespace zgeo_render {

struct Scene {
  std::string name;
  int32_t width;
  int32_t height;
  std::function<void(zcore::GGfx&)> draw;  // on a cleared, bound GGfx
};

const std::vector<Scene>& golden_scenes();

// Draws a scene into a new buffer (the render globals must exist).
Image render_scene(const Scene& scene);

}  // namespace zgeo_render
