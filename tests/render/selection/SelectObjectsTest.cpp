// Selection over the draw order: the calls recording layers see, the id
// filter, absent packages, the emptied results and the map position of a
// hit under the clicked pixel.
#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "render/GMapRenderer.h"
#include "render/RendererFixture.h"
#include "render/selection/GSelArea.h"

namespace {

using zcore::GMapRenderer;
using zcore::GSelArea;
using namespace zgeo_test;

// Logs the selection calls; select appends one hit at the area's centre.
class SelectingLayer : public RecordingLayer {
 public:
  // The log is shared by all layers of a test, so its order is the call order across layers as
  // well as within one.
  explicit SelectingLayer(CallLog* log) : RecordingLayer(log), m_log(log) {}
  // Adds exactly one hit per call, which lets the tests count select calls through the size of the
  // selection. The null pointer passed here is what leaves element_id at zero in the stored
  // record.
  void select(GMapRenderer& r, uint16_t id, const GSelArea& area) override {
    m_log->push_back("select " + hex(id));
    zcore::SelectionRecord hit;
    hit.layer_id = id;
    hit.value = 7;
    hit.text = u"hit";
    EXPECT_EQ(r.add_selection(hit, nullptr, area), 0u);
  }
  // Only logs and adds no hit, so the number of visible nodes does not change the size of the
  // selection.
  void select_in_qnode(GMapRenderer&, uint16_t id, uint32_t qnr, const GSelArea&) override {
    m_log->push_back("select_in_qnode " + hex(id) + " " + hex(qnr));
  }

 private:
  CallLog* m_log;
};

class SelectObjects : public RendererTest {
 protected:
  // 4.5 m per pixel over Monaco; selecting layers for 53 (level 14), 46
  // (13), 22 (12), 21 (absent) and the route composite 0x4000.
  void start(GMapRenderer& r) {
    // A failed ASSERT leaves only this helper, not the test that called it. The canvas is a
    // fixture member and so outlives the renderer, a local of the test body that is given its
    // address.
    ASSERT_EQ(r.init(&canvas.gfx, &manager), 0u);
    r.set_center(monaco_center());
    r.set_resolution(resolution_for_mpp(4.5));
    for (uint16_t code : {53, 46, 22, 21}) r.set_layer(code, new SelectingLayer(&log), true);
    r.set_layer(0x4000, new SelectingLayer(&log), true);
  }
  // Collects afresh on every call, because a level has no list before collection or after a
  // selection has emptied it. A null list, as for a level without nodes, becomes an empty vector.
  std::vector<uint32_t> list_of(GMapRenderer& r, uint32_t level) {
    r.collect_visible_qnodes();
    const zcore::GVector<uint32_t>* list = r.qnodes_of_level(level);
    return list ? std::vector<uint32_t>(list->begin(), list->end()) : std::vector<uint32_t>();
  }
  Canvas canvas{320, 240};
};

TEST_F(SelectObjects, LayersSeeSelectThenEveryListedNodeInListOrder) {
  GMapRenderer r;
  start(r);
  // The expectation must be built before select_objects runs, since the selection empties the node
  // lists that list_of reads. Each data layer gets its select first and then one call per node of
  // its own level.
  CallLog expected;
  // Draw order: 46, 22, 53, then the composite at 0x4000, 0x4100 and 0x4200.
  for (uint16_t code : {46, 22, 53}) {
    expected.push_back("select " + RecordingLayer::hex(code));
    for (uint32_t qnr : list_of(r, r.data_level_of(code)))
      expected.push_back("select_in_qnode " + RecordingLayer::hex(code) + " " + RecordingLayer::hex(qnr));
  }
  expected.push_back("select 4000");
  expected.push_back("select 4100");
  expected.push_back("select 4200");
  ASSERT_GE(expected.size(), 8u) << "nodes listed at every level";
  EXPECT_EQ(r.select_objects(zcore::GSelArea_point(10, 10), nullptr, 0), 0u);
  EXPECT_EQ(log, expected) << "21 has no package and is not hit-tested";
  // One hit from each of the three data layers plus three from the composite, a single object
  // called under three ids.
  EXPECT_EQ(r.selection().size(), 6u);
  EXPECT_EQ(r.qnodes_of_level(14), nullptr) << "lists emptied";
}

TEST_F(SelectObjects, AFilterOfOnly0x4000CallsOnlyTheRouteComposite) {
  GMapRenderer r;
  start(r);
  // The filter matches ids exactly: 0x4100 and 0x4200 belong to the same composite but are not
  // called.
  const uint16_t ids[] = {0x4000};
  r.select_objects(zcore::GSelArea_rect(0, 0, 50, 50), ids, 1);
  EXPECT_EQ(log, CallLog{"select 4000"});
  ASSERT_EQ(r.selection().size(), 1u);
  EXPECT_EQ(r.selection()[0].layer_id, 0x4000);
}

TEST_F(SelectObjects, EachSelectionEmptiesThePreviousResults) {
  GMapRenderer r;
  start(r);
  const uint16_t ids[] = {53};
  r.select_objects(zcore::GSelArea_point(1, 1), ids, 1);
  r.select_objects(zcore::GSelArea_point(2, 2), ids, 1);
  EXPECT_EQ(r.selection().size(), 1u);
  // No layer has this id, so nothing is called, yet the earlier hit must still be gone: emptying
  // does not depend on a match.
  const uint16_t none[] = {0x1234};
  r.select_objects(zcore::GSelArea_point(2, 2), none, 1);
  EXPECT_EQ(r.selection().size(), 0u);
}

// The centre of the rectangle is pixel (205, 155). The stored map position is projected back to
// the screen and must land there again, for a plain, a rotated, and a rotated and tilted view.
// This catches a position computed without the current orientation or tilt.
TEST_F(SelectObjects, AHitComesBackWithTheMapPositionOfTheClickedPixel) {
  const struct {
    int16_t rotation, tilt;
  } views[] = {{0, 0}, {43, 0}, {43, 105}};
  for (const auto& v : views) {
    GMapRenderer r;
    start(r);
    r.set_orientation(v.rotation);
    r.set_tilt(v.tilt);
    const uint16_t ids[] = {53};
    r.select_objects(zcore::GSelArea_rect(200, 150, 210, 160), ids, 1);
    ASSERT_EQ(r.selection().size(), 1u);
    const zcore::SelectionRecord& hit = r.selection()[0];
    EXPECT_EQ(hit.layer_id, 53);
    EXPECT_EQ(hit.value, 7u);
    EXPECT_TRUE(hit.text.equals(u"hit"));
    EXPECT_EQ(hit.element_id[0], 0u);
    zcore::GfxPoint s{0, 0};
    r.geo_to_pixel(hit.position, true, &s);
    // The round trip need not return the exact pixel, so the tolerance is worked out for this view
    // and position instead of being one constant for all three.
    const int32_t allowed = projection_step(r, hit.position);
    EXPECT_LE(std::abs(s.x - 205), allowed) << v.rotation << " " << v.tilt;
    EXPECT_LE(std::abs(s.y - 155), allowed) << v.rotation << " " << v.tilt;
  }
}

}  // namespace
