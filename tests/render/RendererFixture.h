#pragma once
// Test support for the renderer context: a map-data container written by
// the fixture writers around a centre (every level-14 tile of a block, so
// every coarser level has the ancestors), a bound canvas, recording layers
// that log what the frame pass asks of them, and the plain enumeration the
// QNode pass is checked against.
#include <gtest/gtest.h>

#include <algorithm>
#include <cstdlib>
#include <set>
#include <string>
#include <vector>

#include "common/core/ProcessState.h"
#include "common/geometry/Qnr.h"
#include "common/geometry/QnrTile.h"
#include "mapdata/ManagerFixture.h"
#include "mapdata/areas/GGeoArea_bbox.h"
#include "render/GMapRenderer.h"
#include "render/RenderTestSupport.h"
#include "render/gfx/RenderGlobals.h"
#include "render/layers/GRenderLayer.h"

namespace zgeo_test {

// 43.7384 N 7.4246 E.
inline zcore::PackedGeoCoordinate monaco_center() {
  return zcore::PackedGeoCoordinate::from_packed(zcore::packed_from_degrees(43.7384, 7.4246));
}

// What recording layers write, in call order.
using CallLog = std::vector<std::string>;

class RecordingLayer : public zcore::GRenderLayer {
 public:
  RecordingLayer(CallLog* log, uint32_t kind = zcore::kLayerKindPlain) : m_log(log), m_kind(kind) {}
  uint32_t get_kind() const override { return m_kind; }
  void release() override { m_log->push_back("release"); }
  void begin_draw(zcore::GMapRenderer&, uint16_t id) override { m_log->push_back("begin " + hex(id)); }
  void end_draw(zcore::GMapRenderer&, uint16_t id) override { m_log->push_back("end " + hex(id)); }
  void draw_qnode(zcore::GMapRenderer&, uint16_t id, uint32_t qnr) override {
    m_log->push_back("qnode " + hex(id) + " " + hex(qnr));
  }
  static std::string hex(uint32_t v) {
    char b[16];
    std::snprintf(b, sizeof b, "%x", v);
    return b;
  }

 private:
  CallLog* m_log;
  uint32_t m_kind;
};

// Package levels of the test container: streets (53) at 14, blocks (46) at
// 13, parks (22) at 12, bitmap tiles (27) at 13, points of interest (68)
// at 14; the rest absent.
inline std::vector<zgeo_fixtures::PackageTableEntry> test_packages() {
  return {{53, 14, 5, 0xFF}, {46, 13, 5, 0xFF}, {22, 12, 5, 0xFF}, {27, 13, 5, 0xFF}, {68, 14, 5, 0xFF}};
}

class RendererTest : public ManagerTest {
 protected:
  static constexpr int32_t kBlock = 6;  // level-14 tiles on each side of the centre's

  void SetUp() override {
    ManagerTest::SetUp();
    const zcore::PackedGeoCoordinate c = monaco_center();
    zcore::QnrTile centre;
    centre.set_coordinate(c, 14);
    QNodeTree tree;
    for (int32_t dy = -kBlock; dy <= kBlock; ++dy) {
      for (int32_t dx = -kBlock; dx <= kBlock; ++dx) {
        const uint32_t qnr = zcore::qnr_make(centre.x + static_cast<uint32_t>(dx), centre.y + static_cast<uint32_t>(dy), 14);
        tree.node(qnr).add(53, pattern_bytes(8, qnr));
        for (uint32_t level = 0; level <= 14; ++level) written.insert(zcore::qnr_to_level(qnr, level));
      }
    }
    ASSERT_EQ(init(manager, header_body(test_packages()), tree), 0u);
  }
  void TearDown() override {
    zcore::release_render_globals();
    ManagerTest::TearDown();
  }

  // The written nodes of a level whose tile meets the box.
  std::vector<uint32_t> expected_nodes(uint32_t level, const zcore::GGeoRect& box) const {
    zcore::GGeoArea_bbox area;
    area.x = box.x, area.y = box.y, area.width = box.width, area.height = box.height;
    std::vector<uint32_t> out;
    for (uint32_t qnr : written) {
      if (zcore::qnr_level(qnr) != level) continue;
      zcore::QnrTile tile;
      tile.set_qnr(qnr);
      if (area.intersects_qnode(tile)) out.push_back(qnr);
    }
    return out;
  }
  static std::vector<uint32_t> sorted(const zcore::GVector<uint32_t>* list) {
    std::vector<uint32_t> v;
    if (list) v.assign(list->begin(), list->end());
    std::sort(v.begin(), v.end());
    return v;
  }

  zcore::GMapDataManager manager;
  std::set<uint32_t> written;
  CallLog log;
};

// The step of the projection around p in screen pixels: 1 in a flat view;
// in a tilted one a flat pixel (and a step of the tilt's integer row
// arithmetic) near p spans 512 / q screen pixels, q the tilt's divisor
// there, so rows near the bottom can be skipped.
inline int32_t projection_step(const zcore::GMapRenderer& r, const zcore::PackedGeoCoordinate& p) {
  if (r.tilt() == 0) return 1;
  const int32_t d = r.project_flat(p).y - (r.height() >> 2);
  const int32_t q = std::max(64, 512 - ((r.tilt_sin() * d) >> 8));
  return std::max(1, (512 + q - 1) / q);
}

// 4,000,786,300 / (100 x metres per pixel).
inline uint32_t resolution_for_mpp(double metres_per_pixel) {
  return static_cast<uint32_t>(4000786300.0 / (100.0 * metres_per_pixel));
}

}  // namespace zgeo_test
