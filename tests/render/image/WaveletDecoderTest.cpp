// The wavelet raster format: header checks, levels, colours, and corrupt or
// truncated streams. Streams come from the fixture writer.
#include <gtest/gtest.h>

#include <vector>

#include "common/memory/Mem.h"
#include "fixtures/JpegWriter.h"
#include "fixtures/WaveletWriter.h"
#include "render/image/GWaveletDecoder.h"
#include "render/image/ImageFormat.h"

using namespace zcore;
using zgeo_fixtures::Bytes;
using zgeo_fixtures::WaveletPlanes;

namespace {

struct Result {
  uint32_t status = 99, width = 0, height = 0;
  std::vector<uint8_t> bytes;
};

Result run(const Bytes& data, uint32_t format = kImageRgb24, uint16_t skip = 0,
           uint32_t mode = GWaveletDecoder::kWaveletOnly) {
  GWaveletDecoder dec(1024, 3, mode);
  Result r;
  uint8_t* px = nullptr;
  r.status = dec.decode(data.data(), static_cast<uint32_t>(data.size()), &r.width, &r.height, &px, format, skip);
  if (px) {
    r.bytes.assign(px, px + static_cast<size_t>(r.width) * r.height * bytes_per_pixel(format));
    mem_free(&px);
  }
  return r;
}

WaveletPlanes flat(uint32_t w, uint32_t h, uint32_t w0, uint32_t h0, int32_t luma, int32_t c1 = 0, int32_t c2 = 0) {
  WaveletPlanes p;
  p.width = w, p.height = h, p.base_w = w0, p.base_h = h0;
  p.luma.assign(static_cast<size_t>(w) * h, luma);
  p.chroma1.assign(static_cast<size_t>(w) * (h / 2), c1);
  p.chroma2.assign(static_cast<size_t>(w) * (h / 2), c2);
  return p;
}

TEST(WaveletDecoder, ZeroLuminanceWithoutChromaIsGrey11) {
  // Y = 0 + 10, Y' = 11: R = G = (64 x 11) >> 6, B = (32 x 11) >> 5.
  const Result r = run(zgeo_fixtures::write_wavelet(flat(16, 16, 16, 16, 0)));
  ASSERT_EQ(r.status, 0u);
  EXPECT_EQ(r.width, 16u);
  EXPECT_EQ(r.bytes, std::vector<uint8_t>(16 * 16 * 3, 11));
}

TEST(WaveletDecoder, BaseSizedImageNeedsNoTransform) {
  // W = H = w0 = h0 = 16 (no levels): each pixel is its own coefficient.
  std::vector<uint8_t> coefficients(16 * 16 + 2 * 16 * 8, 0);
  for (uint32_t i = 0; i < 256; ++i) coefficients[i] = static_cast<uint8_t>(i);  // unsigned base band
  const Result r = run(zgeo_fixtures::write_wavelet_coefficients(16, 16, 16, 16, coefficients));
  ASSERT_EQ(r.status, 0u);
  for (uint32_t i : {0u, 1u, 100u, 200u, 255u}) {
    const int32_t yy = static_cast<int32_t>(i) + 10, y1 = yy + (yy >> 3);
    EXPECT_EQ(r.bytes[3 * i], std::min(y1, 255)) << i;
  }
}

TEST(WaveletDecoder, LevelsAndSkippedLevels) {
  // 64 x 64 over a 16 x 16 base: two levels. A flat picture survives the
  // forward and inverse steps exactly.
  const Bytes data = zgeo_fixtures::write_wavelet(flat(64, 64, 16, 16, 100 * 16));
  const Result full = run(data);
  ASSERT_EQ(full.status, 0u);
  EXPECT_EQ(full.width, 64u);
  EXPECT_EQ(full.height, 64u);
  const int32_t yy = 100 + 10, grey = yy + (yy >> 3);
  EXPECT_EQ(full.bytes, std::vector<uint8_t>(64 * 64 * 3, static_cast<uint8_t>(grey)));
  const Result skipped = run(data, kImageRgb24, 1);
  ASSERT_EQ(skipped.status, 0u);
  EXPECT_EQ(skipped.width, 32u);  // twice the base size
  EXPECT_EQ(skipped.height, 32u);
  const Result base = run(data, kImageRgb24, 7);
  EXPECT_EQ(base.width, 16u);
}

TEST(WaveletDecoder, SmoothPictureRoundTripsClosely) {
  WaveletPlanes p = flat(32, 32, 8, 8, 0);
  for (uint32_t y = 0; y < 32; ++y)
    for (uint32_t x = 0; x < 32; ++x) p.luma[y * 32 + x] = static_cast<int32_t>((x * 4 + y * 2) * 16);
  const Result r = run(zgeo_fixtures::write_wavelet(p));
  ASSERT_EQ(r.status, 0u);
  for (uint32_t y = 0; y < 32; y += 5) {
    for (uint32_t x = 0; x < 32; x += 5) {
      const int32_t yy = static_cast<int32_t>(x * 4 + y * 2) + 10, expected = std::min(yy + (yy >> 3), 255);
      EXPECT_NEAR(r.bytes[3 * (y * 32 + x)], expected, 3) << x << "," << y;
    }
  }
}

TEST(WaveletDecoder, ColourFormatsAndChroma) {
  // c1 = 16 (from the second chroma plane), c2 = 0, Y' = 11:
  // R = (86 x 16 + 704) >> 6 = 32, G = (-768 + 704) >> 6 = -1 -> 0,
  // B = (352 + 16) >> 5 = 11.
  const Bytes data = zgeo_fixtures::write_wavelet(flat(8, 8, 8, 8, 0, 0, 16 * 16));
  const Result rgb = run(data, kImageRgb24);
  ASSERT_EQ(rgb.status, 0u);
  EXPECT_EQ(std::vector<uint8_t>(rgb.bytes.begin(), rgb.bytes.begin() + 3), (std::vector<uint8_t>{32, 0, 11}));
  const Result word = run(data, kImageRgbaWord);
  EXPECT_EQ(std::vector<uint8_t>(word.bytes.begin(), word.bytes.begin() + 4), (std::vector<uint8_t>{32, 0, 11, 255}));
  const Result packed = run(data, kImageRgb565);
  const uint32_t v = packed.bytes[0] | packed.bytes[1] << 8;
  EXPECT_EQ(v, (32u >> 3) << 11 | (11u >> 3));
  EXPECT_EQ(run(data, kImageBgra).status, 1u);  // not offered by this decoder
}

TEST(WaveletDecoder, BadHeadersModesAndStreamsEndWithStatusOne) {
  const Bytes good = zgeo_fixtures::write_wavelet(flat(32, 32, 8, 8, 50 * 16));
  ASSERT_EQ(run(good).status, 0u);
  auto with_header = [&](uint32_t w, uint32_t h, uint32_t w0, uint32_t h0) {
    Bytes b = good;
    const uint32_t v[4] = {w, h, w0, h0};
    for (int i = 0; i < 4; ++i) b[2 * i] = static_cast<uint8_t>(v[i]), b[2 * i + 1] = static_cast<uint8_t>(v[i] >> 8);
    return b;
  };
  std::vector<Bytes> bad = {
      Bytes(good.begin(), good.begin() + 5),  // no header
      with_header(0, 32, 8, 8),
      with_header(4097, 32, 8, 8),
      with_header(32, 32, 0, 8),
      with_header(32, 32, 12, 8),   // 32 is not 12 doubled
      with_header(32, 16, 8, 8),    // height not the base doubled as often
      with_header(32, 32, 64, 8),   // base wider than the image
      Bytes(good.begin(), good.end() - 1),              // truncated stream
      Bytes(good.begin(), good.begin() + good.size() / 2),
      with_header(4096, 4096, 4096, 4096),              // far too short for its size
  };
  // A zero run reaching past its row's end.
  std::vector<uint8_t> coefficients(8 * 8 + 2 * 8 * 4, 1);
  Bytes run_past = zgeo_fixtures::write_wavelet_coefficients(8, 8, 8, 8, coefficients);
  run_past[8 + 6] = 0, run_past[8 + 7] = 5;  // row 0 column 6: 5 zeros in 2 places
  bad.push_back(run_past);
  for (size_t i = 0; i < bad.size(); ++i) {
    const Result r = run(bad[i]);
    EXPECT_EQ(r.status, 1u) << "case " << i;
    EXPECT_TRUE(r.bytes.empty()) << "case " << i;
  }
  GWaveletDecoder odd(1024, 3, 7);
  uint8_t* px = nullptr;
  uint32_t w = 0, h = 0;
  EXPECT_EQ(odd.decode(good.data(), static_cast<uint32_t>(good.size()), &w, &h, &px, kImageRgb24, 0), 1u);
}

TEST(WaveletDecoder, JpegFirstMode) {
  const Bytes jpeg = zgeo_fixtures::write_test_jpeg(8, 8);
  const Result j = run(jpeg, kImageRgb24, 0, GWaveletDecoder::kJpegFirst);
  EXPECT_EQ(j.status, 0u);
  EXPECT_EQ(j.width, 8u);
  // Not a JPEG: the wavelet decoder takes over.
  const Result w = run(zgeo_fixtures::write_wavelet(flat(8, 8, 8, 8, 0)), kImageRgb24, 0, GWaveletDecoder::kJpegFirst);
  EXPECT_EQ(w.status, 0u);
  EXPECT_EQ(w.bytes[0], 11);
  // A JPEG that fails to decode (4) falls through to the wavelet decoder,
  // which refuses it.
  const Bytes cut(jpeg.begin(), jpeg.begin() + 60);
  EXPECT_EQ(run(cut, kImageRgb24, 0, GWaveletDecoder::kJpegFirst).status, 1u);
}

TEST(WaveletDecoder, MissingMemoryFreesEverything) {
  const Bytes good = zgeo_fixtures::write_wavelet(flat(32, 32, 8, 8, 0));
  for (uint64_t n = 0; n < 3; ++n) {
    ScopedAllocFailure fail(n, 1);
    EXPECT_EQ(run(good).status, 1u) << n;
  }
}

}  // namespace
