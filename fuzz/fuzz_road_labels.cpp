// Road-label inputs that come from data: a road's route name through the
// number choice and the shield rules (byte 0 the country, the rest UTF-16
// units), and the bytes as a shield document from the resource file. No
// rule may read outside the text or show more than it allows, and a
// document taken as complete must render at a shield's box.
#include <cstddef>
#include <cstdint>
#include <cstring>
#include <vector>

#include "common/memory/Mem.h"
#include "render/layers/roadlabels/RoadNumbers.h"
#include "render/layers/roadlabels/RoadShield.h"
#include "render/layers/roadlabels/ShieldRules.h"
#include "render/svg/SvgToBmp.h"
#include "FuzzRequire.h"

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size) {
  if (size == 0) return 0;
  const uint32_t country = data[0];
  // The text in a block of exactly its units.
  const size_t n = (size - 1) / 2;
  std::vector<char16_t> text(n);
  if (n) std::memcpy(text.data(), data + 1, n * 2);
  const uint32_t length = static_cast<uint32_t>(n);
  for (uint32_t k = 0; k < 3; ++k) {
    uint32_t first = 0, count = 0;
    zcore::pick_road_number(text.data(), length, k, &first, &count);
    require(count <= 15 && first + count <= length);
    const zcore::ShieldStyle s = zcore::shield_style(country, text.data() + first, count);
    require(s.length <= zcore::ShieldStyle::kMaxText && s.text[s.length] == 0);
    require(s.colour_param == 0 || s.colour_param == 2 || s.colour_param == 3);
    require(s.shape < 8 && s.min_width > 0 && s.min_height > 0);
  }
  if (zcore::is_svg_document(data, static_cast<uint32_t>(size))) {
    uint8_t* bmp = zcore::render_svg_to_bmp(data, static_cast<uint32_t>(size), 28, 16);
    require(bmp != nullptr);
    void* block = bmp;
    zcore::mem_free(&block);
  }
  return 0;
}
