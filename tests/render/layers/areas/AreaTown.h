#pragma once
// A small written town for the area layers: one level-14 QNode with land-
// use blocks (two of them meeting along a tile cut), a flat block,
// buildings of two classes, a water basin, a water line, and in the old
// layout a line-shaped water record, in either package layout; and a
// renderer over it.
#include <gtest/gtest.h>

#include <cmath>
#include <functional>
#include <memory>
#include <vector>

#include "fixtures/AreaPackageWriter.h"
#include "fixtures/SegmentPackageWriter.h"
#include "render/layers/WrittenTown.h"

namespace zgeo_test {

// Offsets from the tile centre in map units (512 a pixel vertically at
// QNode zoom level 13).
struct TownOffset {
  int32_t dx, dy;
};
using TownShape = std::vector<TownOffset>;

// Two land-use triangles of code 46 sharing the vertical cut x = -30000.
inline const TownShape kBlockWest = {{-30000, -30000}, {-30000, 0}, {-60000, -15000}};
inline const TownShape kBlockEast = {{-30000, -30000}, {0, -15000}, {-30000, 0}};
// A code-104 triangle.
inline const TownShape kFlatBlock = {{20000, 5000}, {55000, 10000}, {30000, 35000}};
// The water basin (code 64) and the water line (code 100; old layout:
// also a line record in package 64).
inline const TownShape kBasin = {{10000, -40000}, {40000, -38000}, {42000, -15000}, {12000, -18000}};
inline const TownShape kRiver = {{-60000, 20000}, {-10000, 22000}};
inline const TownShape kOldWaterLine = {{-60000, 30000}, {-10000, 32000}};
// Buildings of class 0 and class 1 (code 72).
inline const TownShape kHouse0 = {{-4000, -4000}, {4000, -3000}, {3000, 4000}, {-3000, 3000}};
inline const TownShape kHouse1 = {{8000, -4000}, {16000, -3000}, {15000, 4000}, {9000, 3000}};

class AreaTownTest : public WrittenTownTest {
 protected:
  static constexpr int32_t kW = 256, kH = 192;
  static constexpr uint32_t kPackages[] = {46, 64, 72, 100, 104};

  zgeo_fixtures::Points points(const TownShape& shape) const {
    zgeo_fixtures::Points p;
    for (const TownOffset& o : shape) p.push_back(at(o.dx, o.dy));
    return p;
  }

  // A ring of n points of a radius around an offset.
  zgeo_fixtures::Points ring(uint32_t n, int32_t radius, int32_t cx = 0, int32_t cy = 0) const {
    zgeo_fixtures::Points p;
    for (uint32_t i = 0; i < n; ++i) {
      const double a = 2 * M_PI * i / n;
      p.push_back(at(cx + static_cast<int32_t>(std::lround(radius * std::cos(a))),
                     cy + static_cast<int32_t>(std::lround(radius * std::sin(a)))));
    }
    return p;
  }

  // Writes the town in the layout of a format version (50000 and above:
  // new) and opens a renderer over it; basin replaces the water basin's
  // polygon (new layout), mutate may change a package's bytes.
  void open(uint32_t format_version = 50000, const std::function<void(uint32_t package, Bytes&)>& mutate = {},
            const zgeo_fixtures::Points& basin = {}) {
    const zgeo_fixtures::PackageTile pt{qnr};
    QNodeTree tree;
    zgeo_fixtures::QNodeSpec& node = tree.node(qnr);
    auto add = [&](uint32_t package, Bytes bytes) {
      if (mutate) mutate(package, bytes);
      node.add(package, std::move(bytes));
    };
    const bool rice = format_version >= 50000;
    using zgeo_fixtures::AreaRecord;
    if (rice) {
      add(46, zgeo_fixtures::polygon_package({points(kBlockWest), points(kBlockEast)}, pt));
      add(104, zgeo_fixtures::polygon_package({points(kFlatBlock)}, pt));
      add(64, zgeo_fixtures::polygon_package({basin.empty() ? points(kBasin) : basin}, pt));
      add(72, zgeo_fixtures::building_package({{1, points(kHouse1)}, {0, points(kHouse0)}}, pt));
    } else {
      add(46, zgeo_fixtures::old_block_package({{0, {points(kBlockWest)}}, {0, {points(kBlockEast)}}}, pt));
      add(104, zgeo_fixtures::old_block_package({{0, {points(kFlatBlock)}}}, pt));
      add(64, zgeo_fixtures::old_waterarea_package({{1, {points(kBasin)}}, {0, {points(kOldWaterLine)}}}, pt,
                                                   format_version));
      add(72, zgeo_fixtures::old_building_package({{1, {points(kHouse1)}}, {0, {points(kHouse0)}}}, pt));
    }
    add(100, zgeo_fixtures::polyline_package({points(kRiver)}, pt));
    std::vector<PackageTableEntry> table;
    for (uint32_t id : kPackages) table.push_back({id, 14, 0, 0xFF});
    HeaderWriter header;
    header.format_version(format_version).package_table(table);
    open_town(header.body(), tree, kW, kH);
  }

  // A view at a resolution centred on a town offset, by day or night.
  void view(uint32_t resolution, bool night = false, int32_t dx = 0, int32_t dy = 0) {
    renderer->set_map_type(0);
    renderer->set_night_colors(night);
    renderer->set_center(at(dx, dy));
    renderer->set_resolution(resolution);
  }

  using WrittenTownTest::pixel;
  zcore::GfxPoint pixel(int32_t dx, int32_t dy) { return pixel(at(dx, dy)); }
  uint32_t colour_at(int32_t dx, int32_t dy) {
    const zcore::GfxPoint p = pixel(dx, dy);
    return canvas->at(p.x, p.y);
  }
  // Whether a pixel of the colour lies within one pixel of a screen point.
  bool near(zcore::GfxPoint p, uint32_t colour) const {
    for (int32_t y = p.y - 1; y <= p.y + 1; ++y)
      for (int32_t x = p.x - 1; x <= p.x + 1; ++x)
        if (x >= 0 && y >= 0 && x < kW && y < kH && canvas->at(x, y) == colour) return true;
    return false;
  }
  // The screen midpoint of the edge between two town offsets.
  zcore::GfxPoint edge_middle(TownOffset a, TownOffset b) {
    const zcore::GfxPoint p = pixel(a.dx, a.dy), q = pixel(b.dx, b.dy);
    return {(p.x + q.x) / 2, (p.y + q.y) / 2};
  }

};

}  // namespace zgeo_test
