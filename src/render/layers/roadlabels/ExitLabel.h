#pragma once
// An exit badge collected during a frame: a copy of the exit record, the
// pixels of the first and the last point of its element's pieces and the
// pixel the badge stands at.
#include <memory>

#include "mapdata/exits/GExitInfo.h"
#include "render/gfx/GfxPoint.h"

namespace zcore {

class GMapRenderer;

struct ExitLabel {
  std::unique_ptr<GExitInfo> exit;
  GfxPoint first{0, 0};
  GfxPoint last{0, 0};
  GfxPoint at{0, 0};
};

// The badge: the record's first text in the exit layer's parameters 0 and
// 1, centred on the label's pixel; with descriptions, each entry below it
// as a box ("+> ", ">> ", "-> " or "-- " before the text for types 0 to 3)
// in parameters 2 and 3.
void draw_exit_label(GMapRenderer& renderer, const ExitLabel& label, bool descriptions);

}  // namespace zcore
