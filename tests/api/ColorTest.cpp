/*
 * Checks the small value types of the API: colour words, the colour scheme, the render buffer
 * description and the map options. Each test builds objects directly and reads them back through
 * their getters, with no map or renderer involved. The numeric values of some enumerators are
 * pinned as well, so renumbering them fails here.
 */
#include "zgeo/Color.h"

#include <gtest/gtest.h>

#include "zgeo/MapColorScheme.h"
#include "zgeo/MapOptions.h"
#include "zgeo/RenderBuffer.h"
#include "zgeo/ustring.h"

using zgeo::Color;
using zgeo::MapColorScheme;
using zgeo::RenderBuffer;

// Red sits in the highest byte of the word and alpha in the lowest, so 0x12, 0x34, 0x56, 0x78 read
// as 0x12345678. The single-word constructor must split the same way.
TEST(Color, ComponentsAndWord) {
  const Color c(0x12, 0x34, 0x56, 0x78);
  EXPECT_EQ(c.get_rgba(), 0x12345678u);
  EXPECT_EQ(c.get_red(), 0x12);
  EXPECT_EQ(c.get_green(), 0x34);
  EXPECT_EQ(c.get_blue(), 0x56);
  EXPECT_EQ(c.get_alpha(), 0x78);
  const Color word(0xFEDCBA98u);
  EXPECT_EQ(word.get_red(), 0xFE);
  EXPECT_EQ(word.get_alpha(), 0x98);
  EXPECT_EQ(Color(zgeo::ustring("#FF0000")).get_rgba(), 0u);
  Color copy = c;
  copy = word;
  EXPECT_EQ(copy.get_rgba(), 0xFEDCBA98u);
}

TEST(Color, StaticColours) {
  struct Case {
    // A reference, so the row reads the shared object itself and not a copy.
    const Color& colour;
    uint32_t rgba;
  };
  const Case cases[] = {
      {Color::white(), 0xFFFFFFFFu}, {Color::black(), 0x000000FFu}, {Color::red(), 0xFF0000FFu},
      {Color::green(), 0x00FF00FFu}, {Color::blue(), 0x0000FFFFu},  {Color::orange(), 0xFFFF00FFu},
  };
  for (const Case& c : cases) EXPECT_EQ(c.colour.get_rgba(), c.rgba);
  // One process-wide value each.
  EXPECT_EQ(&Color::orange(), &Color::orange());
}

TEST(MapColorScheme, Validity) {
  // The cast is needed because an integer does not convert to an enumeration by itself. Zero must
  // count as invalid.
  EXPECT_FALSE(MapColorScheme(static_cast<MapColorScheme::Name>(0)).is_valid());
  EXPECT_TRUE(MapColorScheme(MapColorScheme::DAY).is_valid());
  EXPECT_TRUE(MapColorScheme(MapColorScheme::NIGHT).is_valid());
  EXPECT_EQ(MapColorScheme(MapColorScheme::NIGHT).get_name(), 2u);
}

TEST(RenderBuffer, DefaultPitchFollowsTheFormat) {
  // Four bytes stand in for a 100 x 80 image, so the constructor may store the pointer but must
  // not touch the pixels.
  uint8_t pixels[4];
  struct Case {
    RenderBuffer::PixelFormat format;
    uint32_t pitch;
    uint32_t want;
  };
  // The default pitch is width times bytes per pixel: 100 x 3 = 300 for RGB24 and 100 x 4 = 400
  // for the 32-bit formats. The invalid format gives 0, an unknown number such as 9 is treated as
  // four bytes per pixel, and an explicit pitch of 512 is kept.
  const Case cases[] = {
      {RenderBuffer::PIXEL_FORMAT_RGB24, RenderBuffer::BUFFER_DEFAULT_PITCH, 300},
      {RenderBuffer::PIXEL_FORMAT_RGBA32, RenderBuffer::BUFFER_DEFAULT_PITCH, 400},
      {RenderBuffer::PIXEL_FORMAT_BGRA32, RenderBuffer::BUFFER_DEFAULT_PITCH, 400},
      {RenderBuffer::PIXEL_FORMAT_INVALID, RenderBuffer::BUFFER_DEFAULT_PITCH, 0},
      {static_cast<RenderBuffer::PixelFormat>(9), RenderBuffer::BUFFER_DEFAULT_PITCH, 400},
      {RenderBuffer::PIXEL_FORMAT_RGB24, 512, 512},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(testing::Message() << c.format << " " << c.pitch);
    const RenderBuffer rb(pixels, c.format, 100, 80, c.pitch);
    EXPECT_EQ(rb.get_pitch(), c.want);
    EXPECT_EQ(rb.get_width(), 100u);
    EXPECT_EQ(rb.get_height(), 80u);
    EXPECT_EQ(rb.get_pixel_format(), c.format);
    EXPECT_EQ(rb.get_buffer(), pixels);
  }
}

TEST(RenderBuffer, ValidNeedsPixelsAndAFormat) {
  uint8_t pixels[4];
  // A pitch argument of 0 does not make the buffer invalid; the pointer and the format decide.
  EXPECT_TRUE(RenderBuffer(pixels, RenderBuffer::PIXEL_FORMAT_RGB24, 1, 1, 0).is_valid());
  EXPECT_FALSE(RenderBuffer(nullptr, RenderBuffer::PIXEL_FORMAT_RGB24, 1, 1, 0).is_valid());
  EXPECT_FALSE(RenderBuffer(pixels, RenderBuffer::PIXEL_FORMAT_INVALID, 1, 1, 0).is_valid());
  const RenderBuffer none;
  EXPECT_FALSE(none.is_valid());
  EXPECT_EQ(none.get_buffer(), nullptr);
  // The bitwise or is zero only if all three values are zero.
  EXPECT_EQ(none.get_width() | none.get_height() | none.get_pitch(), 0u);
}

TEST(MapOptions, KeepsItsFields) {
  const zgeo::MapOptions options(zgeo::ustring("/fonts"), zgeo::ustring("/res/resource.db"),
                                 zgeo::MapOptions::TYPE_HYBRID);
  // Reading through a copy checks the constructor and the copy constructor together.
  const zgeo::MapOptions copy(options);
  EXPECT_EQ(copy.get_fonts_dir(), zgeo::ustring("/fonts"));
  EXPECT_EQ(copy.get_res_file_path(), zgeo::ustring("/res/resource.db"));
  EXPECT_EQ(copy.get_map_type(), zgeo::MapOptions::TYPE_HYBRID);
  EXPECT_EQ(zgeo::MapOptions::TYPE_NORMAL, 1u);
  EXPECT_EQ(zgeo::MapOptions::TYPE_RELIEF, 4u);
}
