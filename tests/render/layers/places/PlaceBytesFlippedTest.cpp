// The place layers over packages changed byte by byte: city names in both
// layouts, contours, old and new boundaries, area names and labels; every
// position with several values, drawn and selected. Run under ASan, no
// frame may crash or read outside a buffer.
#include <gtest/gtest.h>

#include <functional>
#include <memory>

#include "fixtures/AreaInfoWriter.h"
#include "fixtures/LabelRecordWriter.h"
#include "fixtures/SegmentPackageWriter.h"
#include "render/layers/places/GRenderLayer_ElevationContour.h"
#include "render/layers/places/GRenderLayer_aa.h"
#include "render/layers/places/GRenderLayer_aainfo.h"
#include "render/layers/places/GRenderLayer_cc.h"
#include "render/layers/places/GRenderLayer_parkinfo.h"
#include "render/layers/places/PlaceTown.h"
#include "render/selection/GSelArea.h"

using namespace zcore;

namespace {

// Pairs each package with the layer that reads it, then, for one altered byte at a time, reopens
// the town over the damaged copy and runs a new layer through a frame and both selection calls.
// The map must be opened before the view is set, and the view set before drawing. Neither pixels
// nor selection results are checked, so the only assertion counts the frames.
class PlaceBytesFlipped : public zgeo_test::PlaceTownTest {};

TEST_F(PlaceBytesFlipped, LayersSurviveEveryChangedByte) {
  struct Case {
    uint32_t code, version;
    zgeo_fixtures::Bytes bytes;
    // A factory rather than a layer, so no state read from one damaged package carries over into
    // the next frame.
    std::function<std::unique_ptr<GRenderLayer>()> make;
  };
  // Corners 3000 units either side of the tile centre; the area record takes only the first three,
  // a triangle.
  const zgeo_fixtures::Points square = {at(-3000, -3000), at(3000, -3000), at(3000, 3000), at(-3000, 3000)};
  const std::vector<zgeo_fixtures::CityNameRecord> names = {{1, "Monaco", at(0, 0)}, {5, "Fontvieille", at(-900, 40)}};
  const std::vector<Case> cases = {
      {24, 50000, zgeo_fixtures::city_name_package(names, qnr, 0), [] { return std::make_unique<GRenderLayer_cc>(24); }},
      {24, 40001, zgeo_fixtures::old_city_name_package(names, qnr, 0), [] { return std::make_unique<GRenderLayer_cc>(24); }},
      {91, 40001, zgeo_fixtures::contour_package({{true, 100, {square}}, {false, -5, {square}}}, qnr, 0),
       [] { return std::make_unique<GRenderLayer_ElevationContour>(); }},
      {3, 40001, zgeo_fixtures::old_boundary_package({{1, {square, square}}}, qnr, 0),
       [] { return std::make_unique<GRenderLayer_aa>(3); }},
      {3, 50000, zgeo_fixtures::polyline_package({square}, {qnr}), [] { return std::make_unique<GRenderLayer_aa>(3); }},
      {13, 50000, zgeo_fixtures::area_info_package({{1, false, "Ville", {make_index_word(13, 0), qnr}, {make_index_word(13, 1), qnr}, {square[0], square[1], square[2]}}}, qnr, 0),
       [] { return std::make_unique<GRenderLayer_aainfo>(13); }},
      {17, 50000, zgeo_fixtures::label_record_package({{0, false, "Parc", at(0, 0)}}, 0, centre, 0),
       [] { return std::make_unique<GRenderLayer_parkinfo>(17); }},
  };
  uint32_t frames = 0;
  for (const Case& c : cases) {
    for (size_t pos = 0; pos < c.bytes.size(); ++pos) {
      for (int value = 0; value < 3; ++value) {
        zgeo_fixtures::Bytes b = c.bytes;
        // The XOR always alters the byte, 0x0D becoming 0x58 for example, while 0xFF or 0x00
        // changes nothing where the byte already held that value.
        b[pos] = value == 0 ? 0xFF : value == 1 ? 0x00 : static_cast<uint8_t>(b[pos] ^ 0x55);
        open({{c.code, b}}, c.version);
        std::unique_ptr<GRenderLayer> layer = c.make();
        view(13);
        draw(*layer, static_cast<uint16_t>(c.code));
        GSelArea_rect area(0, 0, kW, kH);
        layer->select(*renderer, static_cast<uint16_t>(c.code), area);
        layer->select_in_qnode(*renderer, static_cast<uint16_t>(c.code), qnr, area);
        ++frames;
      }
    }
  }
  // Three frames per byte, so passing takes at least 67 package bytes in total (201 frames); empty
  // packages would otherwise let the loops pass without testing anything.
  EXPECT_GT(frames, 200u);
}

}  // namespace
