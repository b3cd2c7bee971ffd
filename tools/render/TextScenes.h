#pragma once
// Scenes of TrueType text for the golden images of the text tests: a Latin
// label, a halo label, labels rotated along roads and an Arabic label.
// They need the fonts of load_scene_fonts.
#include <vector>

#include "common/core/Status.h"
#include "render/Scenes.h"

namespace zgeo_render {

// DejaVu Sans as the built-in face, then Amiri (TestFonts.h); builds the
// render state.
zcore::Status load_scene_fonts();

const std::vector<Scene>& text_scenes();

}  // namespace zgeo_render
