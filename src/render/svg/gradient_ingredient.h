#pragma once
// One SVG gradient as the reader leaves it for drawing: its function, its
// matrix from gradient space (parameter 0 at the start point or centre, 100
// at the end point or radius) to user space, and a table of 101 colours
// indexed by the parameter.
#include <agg_color_rgba.h>
#include <agg_trans_affine.h>

#include <cstdint>

#include "common/containers/SimpleHashTable.h"
#include "render/svg/gradient_polymorphic_wrapper.h"

namespace zcore {

inline constexpr int32_t kGradientSlots = 101;

struct gradient_ingredient {
  // Null until the gradient's element is read.
  const gradient_polymorphic_wrapper* function = nullptr;
  // Low two bits: 1 when gradientUnits is "objectBoundingBox", else 0.
  uint32_t flags = 0;
  // The last slot written; -1 before the first stop, 100 once closed.
  int32_t count = -1;
  agg::rgba8 colors[kGradientSlots] = {};
  agg::trans_affine matrix;

  // Forgets the stops (a gradient element read again starts afresh).
  void reset_stops();
  // Adds a stop at `offset` (limited to 0..1): the slots from the last one
  // written up to the stop's slot are interpolated towards its colour. A
  // stop at or before the last slot written overwrites that slot.
  void add_stop(double offset, agg::rgba8 colour);
  // Fills the slots after the last one written with its colour, up to 100.
  // A gradient without stops stays without colours.
  void close_stops();
  // Whether the gradient can be drawn: a function and a full colour table.
  bool drawable() const { return function != nullptr && count == kGradientSlots - 1; }
};

// The key of a gradient id: byte i of the id (its first 64 characters, the
// terminating NUL included when it falls among them) XORed into byte i mod 8
// of a key that starts as 0; the key's words are its two little-endian
// halves. Ids with equal keys are one gradient.
SimpleHashTable::Key gradient_key(const char* const& id);
// The same for the id text [begin, end) (no terminator inside it).
SimpleHashTable::Key gradient_key(const char* begin, const char* end);

}  // namespace zcore
