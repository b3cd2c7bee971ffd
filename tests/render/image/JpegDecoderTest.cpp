// JPEG tiles and icons from memory: results 0, 4 and 6, output formats,
// cache markers and truncated images. Fixtures are encoded here with
// libjpeg.
#include <gtest/gtest.h>

#include <cstring>
#include <vector>

#include "common/memory/Mem.h"
#include "fixtures/JpegWriter.h"
#include "render/image/BmpImage.h"
#include "render/image/ImageFormat.h"
#include "render/image/JpegDecoder.h"
#include "render/image/TileCacheMarkers.h"

using namespace zcore;
using zgeo_fixtures::Bytes;

namespace {

struct Decoded {
  uint32_t result = 99, width = 0, height = 0, row_bytes = 0;
  std::vector<uint8_t> bytes;
};

Decoded decode(const Bytes& data, uint32_t format) {
  Decoded d;
  uint8_t* px = nullptr;
  d.result = decode_jpeg_image(data.data(), static_cast<uint32_t>(data.size()), format, &px, &d.width, &d.height,
                               &d.row_bytes);
  if (px) {
    d.bytes.assign(px, px + static_cast<size_t>(d.row_bytes) * d.height);
    mem_free(&px);
  }
  return d;
}

// An 8 x 8 single-colour image survives JPEG almost exactly.
Bytes solid(uint8_t r, uint8_t g, uint8_t b, uint32_t w = 8, uint32_t h = 8) {
  std::vector<uint8_t> px(static_cast<size_t>(w) * h * 3);
  for (size_t i = 0; i < px.size(); i += 3) px[i] = r, px[i + 1] = g, px[i + 2] = b;
  return zgeo_fixtures::write_jpeg(px.data(), w, h, 3, 100);
}

TEST(JpegDecoder, FormatsLayOutThePixels) {
  const Decoded ref = decode(solid(200, 100, 40), kImageRgb24);
  ASSERT_EQ(ref.result, 0u);
  const uint8_t r = ref.bytes[0], g = ref.bytes[1], b = ref.bytes[2];
  EXPECT_NEAR(r, 200, 2);
  EXPECT_NEAR(g, 100, 2);
  EXPECT_NEAR(b, 40, 2);
  struct Case {
    uint32_t format, bpp;
    std::vector<uint8_t> first;
  } cases[] = {
      {kImageRgbaWord, 4, {r, g, b, 255}},
      {kImageRgbaBottomUp, 4, {r, g, b, 255}},
      {kImageRgba, 4, {r, g, b, 255}},
      {kImageBgra, 4, {b, g, r, 255}},
      {kImageRgb24, 3, {r, g, b}},
      {kImageRgb565, 2,
       {static_cast<uint8_t>(((g & 0xFC) << 3 | b >> 3) & 0xFF),
        static_cast<uint8_t>(((r >> 3) << 11 | (g & 0xFC) << 3) >> 8)}},
      {9, 4, {r, g, b, 255}},  // above 5: R, G, B, 255 in a 4-byte buffer
  };
  for (const Case& t : cases) {
    const Decoded d = decode(solid(200, 100, 40), t.format);
    ASSERT_EQ(d.result, 0u) << t.format;
    EXPECT_EQ(d.width, 8u);
    EXPECT_EQ(d.height, 8u);
    EXPECT_EQ(d.row_bytes, 8 * t.bpp) << t.format;
    EXPECT_EQ(std::vector<uint8_t>(d.bytes.begin(), d.bytes.begin() + t.bpp), t.first) << t.format;
  }
}

TEST(JpegDecoder, BottomUpReversesTheRows) {
  const Bytes img = zgeo_fixtures::write_test_jpeg(16, 16);  // green rises downwards
  const Decoded top = decode(img, kImageRgba), bottom = decode(img, kImageRgbaBottomUp);
  ASSERT_EQ(top.result, 0u);
  ASSERT_EQ(bottom.result, 0u);
  for (uint32_t y = 0; y < 16; ++y) {
    EXPECT_EQ(std::memcmp(top.bytes.data() + y * 64, bottom.bytes.data() + (15 - y) * 64, 64), 0) << y;
  }
  EXPECT_LT(top.bytes[1], top.bytes[15 * 64 + 1]);
}

TEST(JpegDecoder, GreyImagesRepeatTheGreyValue) {
  const Decoded d = decode(zgeo_fixtures::write_test_jpeg(8, 8, 1), kImageRgb24);
  ASSERT_EQ(d.result, 0u);
  EXPECT_EQ(d.bytes[3 * 9], d.bytes[3 * 9 + 1]);
  EXPECT_EQ(d.bytes[3 * 9], d.bytes[3 * 9 + 2]);
}

TEST(JpegDecoder, IdentifierAtBytesSixToNine) {
  const Bytes img = solid(10, 20, 30);
  ASSERT_EQ(std::memcmp(img.data() + 6, "JFIF", 4), 0);
  const uint8_t* m = kTileCacheMarker2;
  const uint8_t reversed[4] = {m[3], m[2], m[1], m[0]};
  struct Case {
    const uint8_t* id;
    uint32_t result;
  } cases[] = {
      {reinterpret_cast<const uint8_t*>("JFIF"), 0},
      {reinterpret_cast<const uint8_t*>("FIFJ"), 0},
      {m, 0},
      {reversed, 0},
      {reinterpret_cast<const uint8_t*>("Exif"), 4},
      {reinterpret_cast<const uint8_t*>("JFIX"), 4},
  };
  for (const Case& t : cases) {
    Bytes copy = img;
    std::memcpy(copy.data() + 6, t.id, 4);
    EXPECT_EQ(decode(copy, kImageRgb24).result, t.result) << std::string(reinterpret_cast<const char*>(t.id), 4);
  }
}

TEST(JpegDecoder, FirstCacheMarkerMustBeRestoredBeforeDecoding) {
  Bytes cached = solid(10, 20, 30);
  std::memcpy(cached.data(), kTileCacheMarker1, 4);
  std::memcpy(cached.data() + 6, kTileCacheMarker2, 4);
  EXPECT_EQ(decode(cached, kImageRgb24).result, 4u);
  std::memcpy(cached.data(), kJpegStartBytes, 4);
  EXPECT_EQ(decode(cached, kImageRgb24).result, 0u);
}

TEST(JpegDecoder, BadAndTruncatedImagesAnswerFour) {
  const Bytes img = zgeo_fixtures::write_test_jpeg(64, 48);
  const Bytes progressive = [] {
    std::vector<uint8_t> px(32 * 32 * 3, 128);
    return zgeo_fixtures::write_jpeg(px.data(), 32, 32, 3, 80, true);
  }();
  ASSERT_EQ(decode(img, kImageRgb24).result, 0u);
  ASSERT_EQ(decode(progressive, kImageRgb24).result, 0u);
  std::vector<Bytes> bad = {
      Bytes(img.begin(), img.begin() + 10),               // shorter than 11 bytes
      Bytes(img.begin(), img.begin() + 40),               // header cut short
      Bytes(img.begin(), img.begin() + img.size() / 2),   // scan data cut in half
      Bytes(img.begin(), img.end() - 2),                  // only the end marker missing
      Bytes(progressive.begin(), progressive.begin() + progressive.size() * 2 / 3),
  };
  Bytes garbage = img;
  for (size_t i = 20; i < 200; ++i) garbage[i] = static_cast<uint8_t>(i * 37);
  bad.push_back(garbage);
  for (size_t i = 0; i < bad.size(); ++i) {
    const Decoded d = decode(bad[i], kImageRgb24);
    EXPECT_EQ(d.result, 4u) << "case " << i;
    EXPECT_TRUE(d.bytes.empty()) << "case " << i;
  }
  uint8_t* px = reinterpret_cast<uint8_t*>(1);
  uint32_t w = 0, h = 0;
  EXPECT_EQ(decode_jpeg_image(nullptr, 100, 0, &px, &w, &h), 4u);
  EXPECT_EQ(px, nullptr);
}

TEST(JpegDecoder, NoMemoryForThePixelsAnswersSix) {
  const Bytes img = zgeo_fixtures::write_test_jpeg(32, 32);
  uint8_t* px = nullptr;
  uint32_t w = 0, h = 0;
  {
    // Fail exactly the output buffer of 32 x 32 x 4 bytes.
    auto old = set_alloc_failure_hook([](size_t size) { return size == 32 * 32 * 4; });
    EXPECT_EQ(decode_jpeg_image(img.data(), static_cast<uint32_t>(img.size()), 0, &px, &w, &h), 6u);
    set_alloc_failure_hook(old);
  }
  EXPECT_EQ(px, nullptr);
  // A header claiming more pixels than the decoder takes is refused the same
  // way before anything is allocated.
  Bytes huge = img;
  for (size_t i = 0; i + 8 < huge.size(); ++i) {
    if (huge[i] == 0xFF && huge[i + 1] == 0xC0) {  // start of frame: height, width
      huge[i + 5] = 0x7F, huge[i + 6] = 0xFF, huge[i + 7] = 0x7F, huge[i + 8] = 0xFF;
      break;
    }
  }
  EXPECT_EQ(decode_jpeg_image(huge.data(), static_cast<uint32_t>(huge.size()), 0, &px, &w, &h), 6u);
}

// Sets the frame size of a JPEG (baseline or progressive start of frame).
static Bytes with_frame_size(Bytes img, uint16_t width, uint16_t height) {
  for (size_t i = 0; i + 8 < img.size(); ++i) {
    if (img[i] == 0xFF && (img[i + 1] == 0xC0 || img[i + 1] == 0xC2)) {
      img[i + 5] = static_cast<uint8_t>(height >> 8), img[i + 6] = static_cast<uint8_t>(height);
      img[i + 7] = static_cast<uint8_t>(width >> 8), img[i + 8] = static_cast<uint8_t>(width);
      break;
    }
  }
  return img;
}

TEST(JpegDecoder, ProgressiveImagesBoundPixelsTimesScans) {
  std::vector<uint8_t> rgb(16 * 16 * 3, 128);
  const Bytes progressive = zgeo_fixtures::write_jpeg(rgb.data(), 16, 16, 3, 90, true);
  uint8_t* px = nullptr;
  uint32_t w = 0, h = 0;
  // 5,792 x 5,792 pixels are within the pixel limit, but not over the ten
  // scans of a progressive image: refused before any scan is decoded.
  const Bytes big = with_frame_size(progressive, 5792, 5792);
  EXPECT_EQ(decode_jpeg_image(big.data(), static_cast<uint32_t>(big.size()), 0, &px, &w, &h), 6u);
  EXPECT_EQ(px, nullptr);
  // Small progressive images decode.
  for (uint16_t side : {16, 1024}) {
    const Bytes img = with_frame_size(progressive, side, side);
    EXPECT_NE(decode_jpeg_image(img.data(), static_cast<uint32_t>(img.size()), 0, &px, &w, &h), 6u) << side;
    mem_free(&px);
  }
}

// Every block of an image costs at least one bit of entropy-coded data, so
// a frame with more blocks than its data has bits is corrupt: refused as a
// bad image before a pixel is decoded (a 2 KB image declaring 40,712 x 772
// pixels would otherwise be decoded whole, its missing blocks grey).
TEST(JpegDecoder, FramesWithMoreBlocksThanTheDataHasBitsAnswerFour) {
  const Bytes img = zgeo_fixtures::write_test_jpeg(64, 48);
  uint8_t* px = nullptr;
  uint32_t w = 0, h = 0;
  const Bytes wide = with_frame_size(img, 40712, 772);
  EXPECT_EQ(decode_jpeg_image(wide.data(), static_cast<uint32_t>(wide.size()), 0, &px, &w, &h), 4u);
  EXPECT_EQ(px, nullptr);
  // A frame somewhat larger than its data still decodes (grey where data is missing).
  const Bytes larger = with_frame_size(img, 128, 96);
  EXPECT_EQ(decode_jpeg_image(larger.data(), static_cast<uint32_t>(larger.size()), 0, &px, &w, &h), 0u);
  EXPECT_EQ(w, 128u);
  mem_free(&px);
}

TEST(JpegDecoder, MemorySourceSkipStopsAtTheEnd) {
  const Bytes img = solid(1, 2, 3);
  // Large APP segments are skipped through the source; one claiming more
  // bytes than the image has ends in a truncated image, not a crash.
  Bytes app = img;
  app[4] = 0xFF, app[5] = 0xFF;  // APP0 length 65535
  EXPECT_EQ(decode(app, kImageRgb24).result, 4u);
}

TEST(JpegToBmp, MakesA32BitImageOfBgra) {
  const Bytes img = solid(200, 100, 40, 5, 3);
  uint32_t w = 0, h = 0, size = 0;
  uint8_t* bmp = jpeg_to_bmp(img.data(), static_cast<uint32_t>(img.size()), &w, &h, &size);
  ASSERT_NE(bmp, nullptr);
  EXPECT_EQ(w, 5u);
  EXPECT_EQ(h, 3u);
  EXPECT_EQ(size, 5u * 3 * 4 + 54);
  EXPECT_EQ(bmp[28], 32);
  const uint8_t* px = bmp_pixels(bmp);
  EXPECT_NEAR(px[0], 40, 2);   // B
  EXPECT_NEAR(px[2], 200, 2);  // R
  EXPECT_EQ(px[3], 255);
  mem_free(&bmp);
  const Bytes cut(img.begin(), img.begin() + 30);
  EXPECT_EQ(jpeg_to_bmp(cut.data(), static_cast<uint32_t>(cut.size()), &w, &h, &size), nullptr);
}

TEST(BmpImage, SizesAndHeader) {
  EXPECT_EQ(bmp_size(0), 0u);
  EXPECT_EQ(bmp_size(4), 58u);
  uint32_t size = 0;
  uint8_t* bmp = make_bmp32(3, 2, &size);
  ASSERT_NE(bmp, nullptr);
  EXPECT_EQ(size, 3u * 2 * 4 + 54);
  const uint8_t expected[30] = {'B', 'M', 78, 0, 0, 0, 0, 0, 0, 0, 54, 0, 0, 0, 40, 0,
                                0,   0,   3,  0, 0, 0, 0xFE, 0xFF, 0xFF, 0xFF, 1, 0, 32, 0};
  EXPECT_EQ(std::memcmp(bmp, expected, 30), 0);
  for (uint32_t i = 30; i < size; ++i) EXPECT_EQ(bmp[i], 0) << i;
  mem_free(&bmp);
  EXPECT_EQ(make_bmp32(0x10000, 0x10000), nullptr);  // does not fit 32 bits
  auto old = set_alloc_failure_hook([](size_t) { return true; });
  EXPECT_EQ(make_bmp32(2, 2), nullptr);
  set_alloc_failure_hook(old);
}

}  // namespace
