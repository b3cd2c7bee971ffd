#pragma once
// Process-wide state (data-version record, cache totals, renderer globals,
// font list, resource singleton) registers a reset here, so tests can start
// each case from a clean process.
#include <functional>

namespace zcore {

// Registers a reset; usually from a static initialiser of the owning file.
void register_process_reset(const char* name, std::function<void()> reset);

// Runs every registered reset, in registration order.
void reset_process_state();

}  // namespace zcore
