/*
 * Keeps the two mark colours in one function-local static that the accessors reach through
 * colours(); both are 0 until set and again after a process reset.
 */
#include "render/layers/roads/RoadColours.h"

#include "common/core/ProcessState.h"

namespace zcore {
namespace {

struct MarkColours {
  uint32_t arrow = 0;
  uint32_t centre_dash = 0;
};

MarkColours& colours() {
  static MarkColours c;
  // Runs once, on the first access, so the reset is registered before a colour is stored.
  static const bool registered = [] {
    register_process_reset("road mark colours", [] { colours() = MarkColours{}; });
    return true;
  }();
  (void)registered;
  return c;
}

}  // namespace

uint32_t oneway_arrow_colour() { return colours().arrow; }
uint32_t centre_dash_colour() { return colours().centre_dash; }
void set_road_mark_colours(uint32_t arrow, uint32_t centre_dash) { colours() = {arrow, centre_dash}; }

}  // namespace zcore
