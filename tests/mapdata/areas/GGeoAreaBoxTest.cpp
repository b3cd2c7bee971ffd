// Boxes and view quadrangles: containment across the seam, radius boxes,
// clipping one box to another, QNode tests and seam-aware bounds.
#include <gtest/gtest.h>

#include "common/geometry/GeoDistance.h"
#include "common/geometry/Qnr.h"
#include "common/geometry/QnrTile.h"
#include "mapdata/areas/GGeoArea_bbox.h"
#include "mapdata/areas/GGeoArea_quadrangle.h"

namespace {

using zcore::GGeoArea_bbox;
using zcore::GGeoArea_quadrangle;
using zcore::PackedGeoCoordinate;

GGeoArea_bbox box(uint32_t x, uint32_t y, uint32_t w, uint32_t h) {
  GGeoArea_bbox b;
  b.x = x, b.y = y, b.width = w, b.height = h;
  return b;
}

struct ContainsCase {
  const char* what;
  GGeoArea_bbox area;
  PackedGeoCoordinate point;
  bool inside;
};

TEST(GGeoAreaBox, ContainsWrapsAroundTheSeam) {
  const ContainsCase cases[] = {
      {"across the seam", box(0xFFFFFF00, 0, 0x200, 10), {0x80, 5}, true},
      {"before the origin", box(0xFFFFFF00, 0, 0x200, 10), {0xFFFFFEFF, 5}, false},
      {"at the far end", box(0xFFFFFF00, 0, 0x200, 10), {0x100, 5}, false},
      {"origin is inside", box(100, 100, 1, 1), {100, 100}, true},
      {"empty box", box(100, 100, 0, 0), {100, 100}, false},
  };
  for (const ContainsCase& c : cases) EXPECT_EQ(c.area.contains(c.point), c.inside) << c.what;
}

TEST(GGeoAreaBox, RadiusBoxIsTheSquareOfTheMetreDeltas) {
  const PackedGeoCoordinate centre{0x85000000, 0x5F000000};
  const GGeoArea_bbox zero(centre, 0);
  EXPECT_TRUE(zero.is_empty());
  EXPECT_EQ(zero.x, centre.x);
  EXPECT_EQ(zero.y, centre.y);

  const GGeoArea_bbox km(centre, 1000);
  const uint64_t d = zcore::metres_to_delta(1000.0, centre);
  const auto dx = static_cast<uint32_t>(d), dy = static_cast<uint32_t>(d >> 32);
  EXPECT_GT(dx, dy);  // a metre of x is more map units away from the equator
  EXPECT_EQ(km.x, centre.x - dx);
  EXPECT_EQ(km.y, centre.y - dy);
  EXPECT_EQ(km.width, 2 * dx);
  EXPECT_EQ(km.height, 2 * dy);
  EXPECT_TRUE(km.contains(centre));
}

struct IntersectCase {
  const char* what;
  GGeoArea_bbox a, b;
  bool meets;
  GGeoArea_bbox result;  // b after the call
};

TEST(GGeoAreaBox, IntersectClipsTheOtherBox) {
  const IntersectCase cases[] = {
      {"overlap", box(0, 0, 100, 100), box(50, 60, 100, 100), true, box(50, 60, 50, 40)},
      {"inside", box(0, 0, 100, 100), box(10, 20, 5, 5), true, box(10, 20, 5, 5)},
      {"touching at an x edge", box(0, 0, 100, 100), box(100, 10, 50, 50), true, box(100, 10, 0, 50)},
      {"touching at a corner", box(0, 0, 100, 100), box(100, 100, 5, 5), true, box(100, 100, 0, 0)},
      {"apart", box(0, 0, 100, 100), box(101, 0, 5, 5), false, box(101, 0, 0, 0)},
      {"apart in y", box(0, 0, 100, 100), box(0, 200, 5, 5), false, box(0, 200, 0, 0)},
  };
  for (const IntersectCase& c : cases) {
    GGeoArea_bbox other = c.b;
    EXPECT_EQ(c.a.intersect(other), c.meets) << c.what;
    EXPECT_EQ(other.x, c.result.x) << c.what;
    EXPECT_EQ(other.y, c.result.y) << c.what;
    EXPECT_EQ(other.width, c.result.width) << c.what;
    EXPECT_EQ(other.height, c.result.height) << c.what;
  }
}

// A view of a given centre and pixel factor: one pixel is `units` map units.
class FakeView : public zcore::GAreaView {
 public:
  FakeView(PackedGeoCoordinate c, uint32_t units, int32_t w) : m_c(c), m_units(units), m_w(w) {}
  PackedGeoCoordinate view_center() const override { return m_c; }
  uint64_t horizontal_pixels(uint32_t extent) const override { return extent / m_units; }
  int32_t view_width() const override { return m_w; }

 private:
  PackedGeoCoordinate m_c;
  uint32_t m_units;
  int32_t m_w;
};

TEST(GGeoAreaQuadrangle, BoundsOfAViewAcrossTheSeam) {
  // A rotated view 0x2000 units wide centred on the seam.
  const FakeView view({0, 0x60000000}, 8, 1024);
  const GGeoArea_quadrangle q({{{0xFFFFF000, 0x60000000}, {0x00000800, 0x5FFFF800}, {0x00001000, 0x60000400},
                               {0xFFFFF800, 0x60000C00}}},
                              &view);
  PackedGeoCoordinate origin, size;
  q.get_bounds(origin, size);
  EXPECT_EQ(origin.x, 0xFFFFF000u);
  EXPECT_EQ(size.x, 0x2000u);
  EXPECT_EQ(origin.y, 0x5FFFF800u);
  EXPECT_EQ(size.y, 0x1400u);

  // The same corners seen from a world view (2^22 units a pixel) span less
  // than twice its width: the box runs from the smallest to the largest x.
  const FakeView world({0, 0x60000000}, 1u << 22, 1024);
  const GGeoArea_quadrangle wide(q.corners(), &world);
  wide.get_bounds(origin, size);
  EXPECT_EQ(origin.x, 0x800u);
  EXPECT_EQ(size.x, 0xFFFFF000u);
}

TEST(GGeoAreaQuadrangle, QNodeTestFindsCornersCentreAndEnclosedTiles) {
  zcore::QnrTile tile;
  tile.set_qnr(zcore::qnr_make(100, 100, 8));
  const uint32_t side = 2 * tile.half_width;
  // A diamond well inside the tile: a corner lies in it.
  const PackedGeoCoordinate c = tile.center();
  const GGeoArea_quadrangle small({{{c.x - 10, c.y}, {c.x, c.y - 10}, {c.x + 10, c.y}, {c.x, c.y + 10}}}, nullptr);
  EXPECT_TRUE(small.intersects_qnode(tile));
  // A diamond around the tile: the tile's corners lie inside it.
  const GGeoArea_quadrangle big({{{c.x - 2 * side, c.y}, {c.x, c.y - 2 * side}, {c.x + 2 * side, c.y},
                                  {c.x, c.y + 2 * side}}},
                                nullptr);
  EXPECT_TRUE(big.intersects_qnode(tile));
  // Far away, unless the view centre lies in the tile.
  const GGeoArea_quadrangle far({{{c.x + 4 * side, c.y}, {c.x + 5 * side, c.y}, {c.x + 5 * side, c.y + side},
                                  {c.x + 4 * side, c.y + side}}},
                                nullptr);
  EXPECT_FALSE(far.intersects_qnode(tile));
  const FakeView view(c, 1, 100);
  const GGeoArea_quadrangle far_viewed(far.corners(), &view);
  EXPECT_TRUE(far_viewed.intersects_qnode(tile));
  EXPECT_TRUE(big.contains(c));
  EXPECT_FALSE(far.contains(c));
}

}  // namespace
