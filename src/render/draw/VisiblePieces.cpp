#include "render/draw/VisiblePieces.h"

#include "render/view/GMapView.h"

namespace zcore {
namespace {

// Two 2-bit outcodes: bit 1 left of (below) the box, bit 0 right of (above)
// it; 0 inside that range. A range that wraps the seam holds [x0, 2^32) and
// [0, end); a point between end and x0 is left or right by the nearer edge.
struct Outcodes {
  uint32_t x, y;
  bool inside() const { return x == 0 && y == 0; }
};

Outcodes outcodes(const GGeoRect& box, const PackedGeoCoordinate& p) {
  Outcodes c{0, 0};
  const uint32_t x_end = box.x + box.width;
  if (p.x - box.x >= box.width) {
    if (x_end < box.x)
      c.x = box.x - p.x < p.x - x_end ? 2u : 1u;
    else
      c.x = p.x < box.x ? 2u : 1u;
  }
  if (p.y < box.y)
    c.y = 2;
  else if (p.y - box.y >= box.height)
    c.y = 1;
  return c;
}

// Whether the step from a point with codes `prev` to one with `cur` may
// cross the box.
bool may_cross(const Outcodes& prev, const Outcodes& cur) {
  if (cur.x != prev.x && cur.y == 0) return true;
  if (cur.y != prev.y && cur.x == 0) return true;
  return cur.x != 0 && cur.y != 0 && cur.x != prev.x && cur.y != prev.y;
}

bool add_piece(GMapView& view, const PackedGeoCoordinate* run, uint32_t n, GVector<ScreenPiece>& pieces) {
  GPointBuffer& buffer = view.points();
  buffer.set_input(run);
  uint32_t kept = n;
  if (!view.projection().polyline_aa || !view.projection().polyline_aa(view, &kept) || kept < 2) return false;
  ScreenPiece piece;
  if (piece.insert(0, kept, buffer.output()) != 0) return false;
  return pieces.push_back(piece) == 0;
}

}  // namespace

bool cut_visible_pieces(GMapView& view, const PackedGeoCoordinate* points, uint32_t n, GVector<ScreenPiece>& pieces) {
  GPointBuffer& buffer = view.points();
  if (!points || n < 2 || !buffer.allocated()) return false;
  const bool own_input = buffer.input() == buffer.map_points();
  const PackedGeoCoordinate* saved = buffer.input();
  const GGeoRect& box = view.visible_box();
  bool any = false;
  uint32_t start = 0, last = 0;
  bool in_run = false;
  Outcodes prev = outcodes(box, points[0]);
  if (prev.inside()) in_run = true;  // the run starts at point 0
  for (uint32_t i = 1; i < n; ++i) {
    const Outcodes cur = outcodes(box, points[i]);
    const bool counts = cur.inside() || may_cross(prev, cur);
    if (counts) {
      if (!in_run) start = i - 1;
      in_run = true;
      last = i;
    } else if (in_run) {
      if (last > start) any |= add_piece(view, points + start, last - start + 1, pieces);
      in_run = false;
    }
    prev = cur;
  }
  if (in_run && last > start) any |= add_piece(view, points + start, last - start + 1, pieces);
  buffer.set_input(own_input ? nullptr : saved);
  return any;
}

}  // namespace zcore
