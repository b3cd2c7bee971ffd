/*
 * Walks a polyline by a budget of length: a step spends it on the current segment and, at a
 * vertex, moves on to the next segment with what is left after the vertex cost. The state stays
 * between calls, so each step starts where the previous one ended.
 */
#include "render/draw/PieceWalker.h"

#include "common/geometry/GeoMath.h"

namespace zcore {

PieceWalker::PieceWalker(const GfxPoint* points, uint32_t n) : m_points(points), m_n(points ? n : 0) {
  if (m_n) m_pos = m_points[0];
  enter_segment();
}

void PieceWalker::enter_segment() {
  m_done = 0;
  m_seg_length = 0;
  while (m_segment + 1 < m_n) {
    const GfxPoint a = m_points[m_segment], b = m_points[m_segment + 1];
    const int32_t dx = b.x - a.x, dy = b.y - a.y;
    m_seg_length = static_cast<int32_t>(hypot_scaled(dx, dy));
    if (m_seg_length > 0) {
      m_dir = {static_cast<int32_t>((int64_t{dx} << 16) / m_seg_length),
               static_cast<int32_t>((int64_t{dy} << 16) / m_seg_length)};
      return;
    }
    ++m_segment;  // a segment without length
  }
}

bool PieceWalker::step(int32_t length, GVector<GfxPoint>& out) {
  out.clear();
  if (at_end()) return false;
  out.push_back(m_pos);
  int64_t left = length > 0 ? length : 1;
  for (;;) {
    const int64_t room = int64_t{m_seg_length} - m_done;
    if (left < room) {
      m_done += static_cast<int32_t>(left);
      const GfxPoint a = m_points[m_segment];
      // Measured from the segment's start rather than from the last position, so rounding does not
      // add up over many steps.
      m_pos = {a.x + static_cast<int32_t>((int64_t{m_dir.x} * m_done) >> 16),
               a.y + static_cast<int32_t>((int64_t{m_dir.y} * m_done) >> 16)};
      out.push_back(m_pos);
      return true;
    }
    // With left = 1000 and room = 600 this gives -112, so the step ends at the vertex; left = 1500
    // carries 388 into the next segment.
    left -= room + kVertexCost;
    ++m_segment;
    m_pos = m_points[m_segment];
    out.push_back(m_pos);
    enter_segment();
    if (at_end()) return false;
    if (left <= 0) return true;
  }
}

}  // namespace zcore
