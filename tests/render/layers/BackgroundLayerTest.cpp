// The background layer in frames of a written container: the day and night
// fill, the sky picture and its checks, marker rings and QNode outlines.
#include <gtest/gtest.h>

#include "common/resources/ResourceFile.h"
#include "fixtures/ResourceWriter.h"
#include "fixtures/SkyPictureWriter.h"
#include "render/GMapRenderer.h"
#include "render/RendererFixture.h"
#include "render/layers/SkyPicture.h"

namespace {

using zcore::GMapRenderer;
using zgeo_fixtures::Bytes;
using zgeo_test::Canvas;

// The tests compare canvas pixels with these values exactly, so count_not(kDay) == 0 means that
// nothing but the day fill is left in the frame.
constexpr uint32_t kDay = 0xFF98DCD0, kNight = 0xFF304048;
constexpr uint32_t kSkyBody = 0xFFC08040, kSkyEdge = 0xFF0000FF, kNightSky = 0xFF402010;

// 100 x 40 pixels: an edge column of red at x = 0, the rest blue.
Bytes striped_sky(uint32_t colour = kSkyBody) {
  // The red column marks where each copy of the picture starts, so a test can read the shift and
  // the repeat from the positions of red pixels.
  return zgeo_fixtures::write_bmp(100, 40, 24, false,
                                  [&](int32_t x, int32_t) { return x == 0 ? kSkyEdge : colour; });
}

class BackgroundLayer : public zgeo_test::RendererTest {
 protected:
  // A resource container with the given sky items.
  void open_resources(const Bytes& day, const Bytes& night) {
    // The ids 1 and 2 are the ones sky_picture_id() reports by day and by night. Call this before
    // start(), which already selects the day picture.
    zgeo_fixtures::ResourceWriter writer;
    writer.add(1, 1, day);
    writer.add(1, 2, night);
    files.dir.write("resource.db", writer.build());
    ASSERT_EQ(zcore::ResourceFile::instance().open(files.dir.u16("resource.db").c_str()), 0u);
  }
  void start(GMapRenderer& r, Canvas& canvas, int16_t tilt = 0) {
    // A failed ASSERT leaves only this helper, not the calling test, which then goes on with a
    // renderer that is not set up.
    ASSERT_EQ(r.init(&canvas.gfx, &manager), 0u);
    r.set_center(zgeo_test::monaco_center());
    r.set_resolution(zgeo_test::resolution_for_mpp(4.5));
    r.set_tilt(tilt);
    r.set_night_colors(false);
  }
};

TEST_F(BackgroundLayer, DayAndNightFillEveryPixel) {
  Canvas canvas(320, 200, 0);
  GMapRenderer r;
  start(r, canvas);
  r.draw();
  // The canvas began as 0, which is neither fill colour, so a pixel the fill missed would be
  // counted here. The night frame is then drawn over the day frame and has to replace all of it.
  EXPECT_EQ(canvas.count_not(kDay), 0);
  r.set_night_colors(true);
  r.draw();
  EXPECT_EQ(canvas.count_not(kNight), 0);
}

TEST_F(BackgroundLayer, NightThenDayRestoresTheDaySky) {
  open_resources(striped_sky(), striped_sky(kNightSky));
  Canvas canvas(64, 64);
  GMapRenderer r;
  start(r, canvas);
  // The id follows set_night_colors() at once; no frame is drawn anywhere in this test.
  EXPECT_EQ(r.background().sky_picture_id(), 1);
  r.set_night_colors(true);
  EXPECT_EQ(r.background().sky_picture_id(), 2);
  r.set_night_colors(false);
  EXPECT_EQ(r.background().sky_picture_id(), 1);
  EXPECT_NE(r.background().sky_picture(), nullptr);
}

TEST_F(BackgroundLayer, SkyRepeatsAcrossTheViewAboveTheHorizon) {
  open_resources(striped_sky(), striped_sky(kNightSky));
  Canvas canvas(250, 200);
  GMapRenderer r;
  start(r, canvas, 105);
  r.draw();
  const int32_t h = r.horizon_offset();
  // The sky is sampled in row 2, which has to lie above the horizon for the checks below to mean
  // anything.
  ASSERT_GT(h, 10);
  // With orientation 0 a copy starts at x = 0 and the picture is 100 wide, so red falls on 0, 100
  // and 200. Column 99 is the last of the first copy, and 249 lies in the third, which the canvas
  // edge cuts short.
  for (int32_t x : {0, 100, 200}) EXPECT_EQ(canvas.at(x, 2), kSkyEdge) << x;
  for (int32_t x : {1, 50, 99, 150, 249}) EXPECT_EQ(canvas.at(x, 2), kSkyBody) << x;
  EXPECT_EQ(canvas.at(50, h + 10), kDay);  // below the horizon the map
  // Turned the other way the first copy would start right of 0: the left
  // edge is sky as well.
  r.set_orientation(-10);
  r.draw();
  EXPECT_EQ(canvas.at(0, 2) == kSkyEdge || canvas.at(0, 2) == kSkyBody, true);
  // 250 x 20 / 512 is 9 in integer division: the turn by -10 moves the red column from x = 0 to x
  // = 9, and the end of the copy before it fills columns 0 to 8.
  EXPECT_EQ(canvas.at(250 * 20 / 512, 2), kSkyEdge);
}

TEST_F(BackgroundLayer, AFlatViewHasNoHorizonAndNoSky) {
  open_resources(striped_sky(), striped_sky());
  Canvas canvas(250, 200);
  GMapRenderer r;
  start(r, canvas);
  r.draw();
  EXPECT_EQ(r.horizon_offset(), 0);
  EXPECT_EQ(canvas.count_not(kDay), 0);
}

TEST_F(BackgroundLayer, TheSameSkyIdIsReadOnce) {
  open_resources(striped_sky(), striped_sky());
  GMapRenderer r;
  zcore::GRenderLayer_bg& bg = r.background();
  // Parameter 4 is the sky picture's id. The renderer needs no init() here, because the layer is
  // called directly and nothing is drawn.
  EXPECT_EQ(bg.set_param(&r, 4, 1), 0u);
  const uint8_t* picture = bg.sky_picture();
  ASSERT_NE(picture, nullptr);
  zcore::ResourceFile::instance().close();  // a second read would fail
  EXPECT_EQ(bg.set_param(&r, 4, 1), 0u);
  EXPECT_EQ(bg.sky_picture(), picture);
  // A new id that cannot be read leaves no picture and the old id.
  EXPECT_EQ(bg.set_param(&r, 4, 2), 0u);
  // set_param() returned 0 although the read failed, so callers can tell only from the null
  // picture. The old picture is gone too, even though its id stays.
  EXPECT_EQ(bg.sky_picture(), nullptr);
  EXPECT_EQ(bg.get_param(&r, 4), 1u);
  EXPECT_EQ(bg.sky_height(160), 30);  // 160 x 3 / 16 without a picture
}

// Zero means "leave alone" in both keep and at, so a case cannot change byte 0; the signature case
// therefore spoils byte 1.
struct CutCase {
  const char* what;
  size_t keep;  // bytes of the picture kept; 0 keeps all
  size_t at;    // byte to change
  uint8_t value;
};

TEST_F(BackgroundLayer, SkyPicturesThatDoNotHoldTheirRowsDrawNothing) {
  const Bytes good = striped_sky();
  // The offsets are those of a BMP with a 54-byte header: pixel offset from byte 10, width from
  // 18, planes at 26, bits per pixel at 28. Setting byte 11 to 0x70 turns the pixel offset 54 into
  // 0x7036 = 28726, far past the 54 + 40 x 300 = 12054 bytes of the file.
  const CutCase cases[] = {
      {"inside the header", 30, 0, 0},       {"before the pixels", 54, 0, 0},
      {"inside the rows", good.size() - 1, 0, 0}, {"not BM", 0, 1, 'X'},
      {"8 bits", 0, 28, 8},                  {"two planes", 0, 26, 2},
      {"width 0", 0, 18, 0},                 {"pixels past the end", 0, 11, 0x70},
  };
  for (const CutCase& c : cases) {
    Bytes bad = c.keep ? Bytes(good.begin(), good.begin() + static_cast<std::ptrdiff_t>(c.keep)) : good;
    if (c.at) bad[c.at] = c.value;
    // The width is little-endian from byte 18, so its second byte is cleared as well; otherwise a
    // picture wider than 255 columns would not end up with width 0.
    if (c.at == 18) bad[19] = 0;
    EXPECT_FALSE(zcore::check_sky_picture(bad.data(), static_cast<uint32_t>(bad.size()), nullptr)) << c.what;
    // The resource file is one instance for the whole process, so the container of the previous
    // case has to go before the next is opened under the same name.
    zcore::reset_process_state();
    open_resources(bad, bad);
    Canvas canvas(250, 200);
    GMapRenderer r;
    start(r, canvas, 105);
    EXPECT_EQ(r.background().sky_picture(), nullptr) << c.what;
    r.draw();
    // Without a picture the area above the horizon keeps the day fill.
    EXPECT_EQ(canvas.at(50, 2), kDay) << c.what;
  }
  zcore::SkyPictureSize size{0, 0};
  EXPECT_TRUE(zcore::check_sky_picture(good.data(), static_cast<uint32_t>(good.size()), &size));
  EXPECT_EQ(size.width, 100);
  EXPECT_EQ(size.height, 40);
}

TEST_F(BackgroundLayer, MarkersAreRingedOnce) {
  Canvas canvas(200, 200);
  GMapRenderer r;
  start(r, canvas);
  r.background().add_marker(zgeo_test::monaco_center());
  EXPECT_EQ(r.background().marker_count(), 1u);
  r.draw();
  EXPECT_EQ(r.background().marker_count(), 0u);
  // The ring of diameter 24 around the centre, its hole left clear.
  EXPECT_NE(canvas.at(100 + 11, 100), kDay);
  EXPECT_NE(canvas.at(100, 100 - 11), kDay);
  // This point is about 4.5 pixels from the centre, well inside the ring's radius of 12.
  EXPECT_EQ(canvas.at(100 + 4, 100 + 2), kDay);
  EXPECT_EQ(canvas.at(10, 10), kDay);
  // Drawing emptied the marker list, so a marker lasts one frame and has to be added again for the
  // next.
  r.draw();
  EXPECT_EQ(canvas.count_not(kDay), 0);
}

TEST_F(BackgroundLayer, QNodeOutlinesFollowTheTiles) {
  for (int16_t tilt : {0, 105}) {
    Canvas canvas(400, 300);
    GMapRenderer r;
    start(r, canvas, tilt);
    const uint16_t list[] = {0x8000, 53, 0x8A00, 0xFFFF};
    r.apply_draw_order(list);
    r.set_layer(53, new zgeo_test::RecordingLayer(&log), true);
    r.compute_level_ranges();
    r.draw();
    // Only the number of changed pixels is checked, not their places, so the same limit serves the
    // flat and the tilted view.
    EXPECT_GT(canvas.count_not(kDay), 200) << tilt;
    // The log belongs to the fixture and would otherwise carry the first tilt's entries into the
    // second pass.
    log.clear();
  }
}

}  // namespace
