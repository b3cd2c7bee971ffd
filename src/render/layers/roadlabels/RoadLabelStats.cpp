/*
 * Keeps the counts and the number counter in one function-local static, so a single assignment
 * resets both.
 */
#include "render/layers/roadlabels/RoadLabelStats.h"

#include "common/core/ProcessState.h"

namespace zcore {
namespace {

struct State {
  RoadLabelStats stats;
  uint32_t choice = 0;
};

State& state() {
  static State s;
  // A static initialiser runs once, so the reset is registered a single time however often state()
  // is called.
  static const bool registered = [] {
    register_process_reset("road label counters", [] { state() = State{}; });
    return true;
  }();
  (void)registered;
  return s;
}

}  // namespace

RoadLabelStats& road_label_stats() { return state().stats; }
uint32_t road_number_choice() { return state().choice; }
void advance_road_number_choice() { ++state().choice; }

}  // namespace zcore
