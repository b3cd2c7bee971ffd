#pragma once
// A walk along a screen piece (24.8 points) in steps of a length: each
// segment is measured with the scaled hypot, the walk keeps its unit
// direction in 16.16, and crossing a vertex costs 512 (2 pixels) more, so
// that what is laid along the piece keeps clear of its bends. Dashes and
// street names walk this way.
#include <cstdint>

#include "common/containers/GVector.h"
#include "render/gfx/GfxPoint.h"

namespace zcore {

class PieceWalker {
 public:
  static constexpr int32_t kVertexCost = 512;

  PieceWalker(const GfxPoint* points, uint32_t n);

  // Walks `length` (1/256 pixel, at least 1) further and writes the points
  // passed over into out: the start, every vertex crossed and the end.
  // False once the piece is used up (out then holds what was left, which
  // may be a single point).
  bool step(int32_t length, GVector<GfxPoint>& out);
  bool at_end() const { return m_segment + 1 >= m_n; }
  GfxPoint position() const { return m_pos; }
  // The current segment's unit direction in 16.16.
  GfxPoint direction() const { return m_dir; }

 private:
  void enter_segment();

  const GfxPoint* m_points;
  uint32_t m_n;
  uint32_t m_segment = 0;  // the segment from m_points[m_segment]
  int32_t m_seg_length = 0;  // its length (1/256 pixel)
  int32_t m_done = 0;  // walked along it
  GfxPoint m_pos{0, 0};
  GfxPoint m_dir{0, 0};
};

}  // namespace zcore
