/*
 * Chooses a print pattern and a scale by quantifier type and formats the value's low byte with
 * them. The text is built in a local string and assigned to out as the last step, so an early
 * return leaves out as it was.
 */
#include "traffic/text/TMCQuantifierFormat.h"

namespace zcore {
namespace {

// Weights and dimensions: tenths up to 100, then half steps from 10.5.
double scaled_size(uint32_t v) { return v <= 100 ? v * 0.1 : v * 0.5 - 40; }

}  // namespace

int32_t format_tmc_quantifier(uint32_t type, int32_t value, GString& out) {
  // Higher bits are ignored, so 256 counts as 0 and -1 as 255.
  const uint32_t v = static_cast<uint32_t>(value) & 0xFF;
  GString text;
  int32_t n = -1;
  switch (type) {
    case 6:
      if (v >= 100) return -1;
      n = text.format(u"%d", v == 0 ? 50 : static_cast<int32_t>(v) - 50);
      break;
    case 7:
      if (v >= 144) return -1;
      n = text.format(u"%02d:%02d", v * 10 / 60, v * 10 % 60);
      break;
    case 8:
      if (v >= 200) return -1;
      // Zero continues the scale where the range ends: 200 x 0.5 - 40 = 60.0.
      n = text.format(u"%.1f", v == 0 ? 60.0 : scaled_size(v));
      break;
    case 9:
      if (v >= 240) return -1;
      n = text.format(u"%.1f", v == 0 ? 80.0 : scaled_size(v));
      break;
    case 10:
      n = text.format(u"%d", v);
      break;
    case 11:
      n = text.format(u"%.1f", 87.5 + v * 0.1);
      break;
    case 12:
      // The bands do not join: 15 gives 32 x 9 = 288, 16 gives 75 x 9 = 675.
      n = text.format(u"%d", v == 0 ? 1628 : v <= 15 ? (v + 17) * 9 : (v + 59) * 9);
      break;
    default:
      return -1;
  }
  if (n < 0) return -1;
  out = text;
  return 0;
}

}  // namespace zcore
