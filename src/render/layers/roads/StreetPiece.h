#pragma once
// One projected road polyline of a frame (24.8 screen points), allocated
// with room for exactly its points and linked into the list that owns it.
// Its word: bits 0-7 the point count, bits 8-11 the road class, bits 12-13
// the one-way direction (0 none, 1 forward, 2 backward), bit 14 centre
// dashes.
#include <cstdint>

#include "render/gfx/GfxPoint.h"

namespace zcore {

struct StreetPiece {
  static constexpr uint32_t kMaxPoints = 255;
  static constexpr uint32_t kCentreDashes = 1u << 14;

  StreetPiece* next;
  uint32_t word;

  uint32_t count() const { return word & 0xFF; }
  uint32_t road_class() const { return (word >> 8) & 15; }
  uint32_t direction() const { return (word >> 12) & 3; }
  void set_direction(uint32_t d) { word = (word & ~0x3000u) | (d & 3) << 12; }
  bool centre_dashes() const { return (word & kCentreDashes) != 0; }
  GfxPoint* points() { return reinterpret_cast<GfxPoint*>(this + 1); }
  const GfxPoint* points() const { return reinterpret_cast<const GfxPoint*>(this + 1); }

  // A piece of n points (at most kMaxPoints) of a class; null when memory
  // runs out.
  static StreetPiece* make(const GfxPoint* points, uint32_t n, uint32_t road_class);
  static void free(StreetPiece* piece);
  // Frees the list from head on; head becomes null.
  static void free_list(StreetPiece*& head);
};

static_assert(sizeof(StreetPiece) % alignof(GfxPoint) == 0);

}  // namespace zcore
