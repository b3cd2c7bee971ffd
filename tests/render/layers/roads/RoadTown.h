#pragma once
// A small written town for the road layers: one level-14 QNode with
// segment packages of classes 0 to 8, a highway package with names, an
// attribute package, rail and ferry, and a renderer over it whose frames
// can be driven step by step.
#include <gtest/gtest.h>

#include <algorithm>
#include <functional>
#include <memory>
#include <utility>
#include <vector>

#include "fixtures/SegmentPackageWriter.h"
#include "fixtures/StreetAttrWriter.h"
#include "render/layers/GRenderLayer.h"
#include "render/layers/WrittenTown.h"
#include "render/layers/roads/StreetPolyEntry.h"

namespace zgeo_test {

// The town's streets by element (package, index): offsets from the tile
// centre in map units (512 a pixel at QNode zoom level 13).
struct TownStreet {
  uint32_t package;
  uint32_t index;
  int32_t x0, y0, x1, y1;
  uint8_t direction;  // attribute direction code
  uint16_t flags;     // attribute flags
};

inline const std::vector<TownStreet>& town_streets() {
  static const std::vector<TownStreet> streets = {
      {53, 0, -60000, 0, 60000, 0, 3, 0},            // class 0 across the centre
      {54, 0, -60000, 20000, 60000, 20000, 1, 0},    // class 1, one-way
      {55, 0, -60000, -20000, 60000, -20000, 3, 0},  // class 2
      {55, 1, 10000, -10000, 60000, -10000, 1, 0},   // class 2, one-way
      {56, 0, -60000, 30000, 60000, 30000, 3, 16},   // class 3, a tunnel
      {56, 1, -60000, -30000, 60000, -30000, 0, 0},  // class 3, no travel
      {57, 0, -60000, 40000, 60000, 40000, 3, 0},
      {58, 0, -60000, -40000, 60000, -40000, 3, 0},
      {59, 0, 40000, -60000, 40000, 60000, 3, 0},
      {60, 0, 50000, -60000, 50000, 60000, 3, 0},
      {61, 0, 0, -60000, 0, 60000, 3, 0},  // class 8 crossing class 0 at the centre
  };
  return streets;
}

class RoadTownTest : public WrittenTownTest {
 protected:
  static constexpr int32_t kW = 256, kH = 192;
  static constexpr uint32_t kPackages[] = {19, 41, 42, 50, 81, 53, 54, 55, 56, 57, 58, 59, 60, 61, 62, 70};
  static constexpr int32_t kHighwayX = -40000, kRailX = -20000, kFerryY = -45000;

  // Packages a test adds to the town's node (at level 14), made for its qnr.
  std::function<std::vector<std::pair<uint32_t, Bytes>>(uint32_t qnr)> extra_packages = [](uint32_t) {
    return std::vector<std::pair<uint32_t, Bytes>>{};
  };

  // Writes the town with attribute records of a version (1 or 2) and
  // opens a renderer over it; mutate may change a package's bytes first.
  void open(int8_t attr_version = 2, const std::function<void(uint32_t package, Bytes&)>& mutate = {},
            uint32_t format_version = 50000) {
    zgeo_fixtures::PackageTile pt{qnr};
    QNodeTree tree;
    zgeo_fixtures::QNodeSpec& node = tree.node(qnr);
    auto add = [&](uint32_t package, Bytes bytes) {
      if (mutate) mutate(package, bytes);
      node.add(package, std::move(bytes));
    };
    zgeo_fixtures::AttrPackageSpec attrs;
    attrs.qnr = qnr;
    attrs.version = attr_version;
    attrs.format_version = 50000;
    for (uint32_t package = 53; package <= 61; ++package) {
      std::vector<zgeo_fixtures::SegmentItem> items;
      for (const TownStreet& s : town_streets()) {
        if (s.package != package) continue;
        items.push_back({{zcore::make_index_word(package, s.index), qnr}, false, true, {at(s.x0, s.y0), at(s.x1, s.y1)}});
        attrs.ids.push_back(items.back().id);
        zgeo_fixtures::AttrRecordSpec r;
        r.direction = s.direction;
        r.write_flags = s.flags != 0;
        r.flags = s.flags;
        r.length = 100;
        attrs.records.push_back(r);
      }
      add(package, zgeo_fixtures::segment_package(items, pt));
    }
    add(70, zgeo_fixtures::write_attr_package(attrs));
    // The coarse views over the same elements: class 0 in 41, 1 in 42, 2 in 81.
    for (uint32_t coarse : {41u, 42u, 81u}) {
      const uint32_t package = coarse == 41 ? 53 : coarse == 42 ? 54 : 55;
      const TownStreet& s = *std::find_if(town_streets().begin(), town_streets().end(),
                                          [&](const TownStreet& t) { return t.package == package; });
      add(coarse, zgeo_fixtures::segment_package(
                           {{{zcore::make_index_word(package, s.index), qnr}, false, true, {at(s.x0, s.y0), at(s.x1, s.y1)}}},
                           pt));
    }
    add(19, zgeo_fixtures::highway_package({{std::string("A8"), 0, {at(kHighwayX, -60000), at(kHighwayX, 60000)}}}, pt));
    add(50, zgeo_fixtures::polyline_package({{at(kRailX, -60000), at(kRailX, 60000)}}, pt));
    add(62, zgeo_fixtures::segment_package(
                     {{{zcore::make_index_word(62, 0), qnr}, false, true, {at(-60000, kFerryY), at(60000, kFerryY)}}}, pt));
    for (auto& [package, bytes] : extra_packages(qnr)) add(package, std::move(bytes));
    std::vector<PackageTableEntry> table;
    for (uint32_t id : kPackages) table.push_back({id, 14, 0, 0xFF});
    for (auto& [package, bytes] : extra_packages(qnr)) table.push_back({package, 14, 0, 0xFF});
    HeaderWriter header;
    header.format_version(format_version).package_table(table).u8(16, static_cast<uint8_t>(attr_version));
    header.encoding_name("UTF-8");
    open_town(header.body(), tree, kW, kH);
  }

  // A view on the town centre at a QNode zoom level, map type and time of day.
  void view(uint32_t zoom, uint32_t map_type = 0, bool night = false, int16_t tilt = 0) {
    zcore::GMapRenderer& r = *renderer;
    r.set_map_type(map_type);
    r.set_night_colors(night);
    r.set_center(centre);
    r.set_resolution(1u << (zoom + 10));
    r.set_tilt(tilt);
  }

  // The frame's first steps: the visible QNodes, the road tables and the
  // road layers' collecting, without the street pass and the frame end.
  void collect() {
    zcore::GMapRenderer& r = *renderer;
    r.collect_visible_qnodes();
    r.prepare_road_tables();
    for (uint32_t code : {50u, 61u, 60u, 59u, 58u, 57u, 56u, 55u, 54u, 53u, 81u, 42u, 41u, 19u, 70u, 62u}) {
      zcore::GRenderLayer* layer = r.get_layer(static_cast<uint16_t>(code));
      ASSERT_NE(layer, nullptr) << code;
      if (!layer->is_visible(r)) continue;
      const zcore::GVector<uint32_t>* list = r.qnodes_of_level(r.data_level_of(code));
      if (!list) continue;
      layer->begin_draw(r, static_cast<uint16_t>(code));
      for (uint32_t q : *list) layer->draw_qnode(r, static_cast<uint16_t>(code), q);
    }
  }

  const zcore::street_poly_entry_t* entry(uint32_t package, uint32_t index) const {
    return renderer->road_frame().find(zcore::make_index_word(package, index), qnr);
  }

  // The screen pixel of a town point (flat view).
  using WrittenTownTest::pixel;
  zcore::GfxPoint pixel(int32_t dx, int32_t dy) { return pixel(at(dx, dy)); }
};

}  // namespace zgeo_test
