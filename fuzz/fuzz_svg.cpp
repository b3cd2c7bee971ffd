// Reads and renders arbitrary bytes as an SVG icon, stretched and fitted.
#include <cstddef>
#include <cstdint>
#include <cstdlib>

#include "common/memory/Mem.h"
#include "render/svg/SvgToBmp.h"
#include "render/svg/svg_parser.h"
#include "render/svg/svg_path_renderer.h"

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size) {
  if (size > 1 << 16) return 0;
  const auto length = static_cast<uint32_t>(size);
  {
    zcore::svg_path_renderer path;
    zcore::svg_parser parser(path);
    const int32_t r = parser.parse(data, length);
    if (r > 0 || r < zcore::svg_parser::kRefused) std::abort();
    if (path.storage().total_vertices() > zcore::svg_path_renderer::kMaxVertices) std::abort();
    double x1, y1, x2, y2;
    path.bounding_rect(&x1, &y1, &x2, &y2);
  }
  // Only a refused allocation may give no image.
  uint8_t* bmp = zcore::render_svg_to_bmp(data, length, 24, 24);
  if (!bmp) std::abort();
  zcore::mem_free(&bmp);
  bmp = zcore::render_svg_to_bmp_fit(data, length, 31, 17);
  if (!bmp) std::abort();
  zcore::mem_free(&bmp);
  return 0;
}
