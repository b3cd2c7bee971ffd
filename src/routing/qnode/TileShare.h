#pragma once
// The share of a polyline inside a level-14 tile and the clipping of one
// step against the tile's square [0, S] x [0, S], in coordinates relative to
// the tile's lower-left corner (S = 2^18 map units). A border segment of a
// tile's road graph is charged for that share only.
#include <cstdint>
#include <vector>

#include "common/geometry/PackedGeoCoordinate.h"

namespace zcore {

inline constexpr int64_t kTileSide = int64_t{1} << 18;

struct TilePoint {
  int64_t x = 0;
  int64_t y = 0;
  friend bool operator==(const TilePoint&, const TilePoint&) = default;
};

struct ClippedStep {
  bool hit = false;   // the step touches the square
  uint8_t p_mark = 0;  // 1: p lies in the closed square (or is a crossing)
  uint8_t q_mark = 0;
  TilePoint p;
  TilePoint q;
};

// Clips the step p to q against the square: per border (x = 0, x = S,
// y = 0, y = S) a code with bit 0 for p on the square's side of it (or on
// it) and bit 1 for q. A code of 0 misses; four codes of 3 lie inside.
// Otherwise each border with code 1 or 2, in that order, replaces q (1) or
// p (2) by the crossing of the whole step with that side of the square,
// computed in double precision, accepted only within both the step's and
// the side's coordinate ranges, and truncated towards zero; a crossing not
// accepted misses (the marks stay as set).
ClippedStep clip_step(const TilePoint& p, const TilePoint& q, int64_t side = kTileSide);

// Whether a polyline leaves the tile through side s (0 x + 1, 1 y + 1,
// 2 x - 1, 3 y - 1) when travelled forward: a strictly inside first point
// leaves, a strictly inside last point enters, else by the ends' order
// along the side's axis.
uint8_t leaving_flag(const std::vector<TilePoint>& points, uint32_t s, int64_t side = kTileSide);

// The metric length inside the tile divided by the polyline's length (1.0
// for a single point or a length of 0), the length measured with
// distance_m on the points put back at the tile's corner.
double share_inside(const std::vector<TilePoint>& points, const PackedGeoCoordinate& corner,
                    int64_t side = kTileSide);

// A packed point relative to the corner, as signed coordinates.
TilePoint to_tile(const PackedGeoCoordinate& p, const PackedGeoCoordinate& corner);

}  // namespace zcore
