#pragma once
// The point buffer the projection callbacks share: map points in, screen
// points out, the tile box of the polygon being projected and one edge flag
// per point. It starts with 256 points and grows to the longest input a
// callback is given, so long polylines and polygons are projected whole.
// Layers may point the input at arrays of their own for a call.
#include <cstdint>

#include "common/core/Status.h"
#include "common/geometry/PackedGeoCoordinate.h"
#include "render/gfx/GfxPoint.h"

namespace zcore {

class GPointBuffer {
 public:
  static constexpr uint32_t kInitialPoints = 256;

  GPointBuffer() = default;
  ~GPointBuffer() { release(); }
  GPointBuffer(const GPointBuffer&) = delete;
  GPointBuffer& operator=(const GPointBuffer&) = delete;

  // 256 points: 0 or 0x40000001.
  Status allocate();
  void release();
  bool allocated() const { return m_map != nullptr; }

  // Room for n points and their flags; keeps the buffer's own map points
  // (and an input that points at them). False when memory runs out.
  bool reserve(uint32_t n);
  uint32_t capacity() const { return m_capacity; }

  // The buffer's own map points, the input by default.
  PackedGeoCoordinate* map_points() { return m_map; }
  const PackedGeoCoordinate* input() const { return m_input; }
  // Null restores the buffer's own points.
  void set_input(const PackedGeoCoordinate* points) { m_input = points ? points : m_map; }
  GfxPoint* output() { return m_screen; }
  const GfxPoint* output() const { return m_screen; }

  // Edge flags: bit i of word i / 32.
  bool flag(uint32_t i) const { return (m_flags[i >> 5] >> (i & 31)) & 1; }
  void set_flag(uint32_t i, bool on) {
    const uint32_t bit = 1u << (i & 31);
    m_flags[i >> 5] = on ? m_flags[i >> 5] | bit : m_flags[i >> 5] & ~bit;
  }
  const uint32_t* flag_words() const { return m_flags; }

  // The tile box of the polygon being projected (x, y, width, height),
  // written by package decoders.
  uint32_t tile_box[4] = {0, 0, 0, 0};

 private:
  PackedGeoCoordinate* m_map = nullptr;
  GfxPoint* m_screen = nullptr;
  uint32_t* m_flags = nullptr;
  const PackedGeoCoordinate* m_input = nullptr;
  uint32_t m_capacity = 0;
};

}  // namespace zcore
