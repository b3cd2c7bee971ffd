/*
 * Decodes a wavelet-coded raster into a packed pixel buffer, trying JPEG first if the mode asks
 * for it. decode checks the header, read_plane expands the coefficients, inverse_levels rebuilds
 * each plane in place, and a final loop turns luminance and chroma into pixels. Planes hold values
 * times 16, so the inverse steps keep four fraction bits. m_line is scratch for those steps and is
 * released again before a decode that allocated it returns.
 */
#include "render/image/GWaveletDecoder.h"

#include <algorithm>
#include <cstring>

#include "common/memory/Mem.h"
#include "render/image/ImageFormat.h"
#include "render/image/JpegDecoder.h"

namespace zcore {
namespace {

constexpr uint32_t kHeaderBytes = 8;
constexpr uint32_t kMaxSide = 4096;

uint32_t u16le(const uint8_t* p) { return p[0] | static_cast<uint32_t>(p[1]) << 8; }

// Reads `rows` rows of `width` coefficients (x 16) into plane. In the
// luminance plane the base band (rows < h0, columns < w0) is unsigned.
// False when the stream ends early or a zero run passes its row's end.
bool read_plane(const uint8_t*& p, const uint8_t* end, int16_t* plane, uint32_t width, uint32_t rows,
                uint32_t base_w, uint32_t base_h) {
  for (uint32_t r = 0; r < rows; ++r) {
    int16_t* line = plane + static_cast<size_t>(r) * width;
    uint32_t c = 0;
    while (c < width) {
      if (p == end) return false;
      const uint8_t v = *p++;
      if (v != 0) {
        // Byte 200 in the base band is 200 and is stored as 3200; elsewhere it is -56 and is
        // stored as -896.
        const int32_t coefficient = (r < base_h && c < base_w) ? v : static_cast<int8_t>(v);
        line[c++] = static_cast<int16_t>(coefficient * 16);
        continue;
      }
      if (p == end) return false;
      // A zero byte is followed by its run length: 0, 5 writes five zeros, and 0, 0 writes one, so
      // the column moves on with every pass.
      const uint32_t run = *p == 0 ? 1 : *p;
      ++p;
      if (run > width - c) return false;
      std::fill_n(line + c, run, int16_t{0});
      c += run;
    }
  }
  return true;
}

// Inverse one-dimensional step over n values at x[0], x[stride], ...: the
// low band in the first n/2 places, the high band d in the last; `work`
// holds n values.
void inverse_1d(int16_t* x, size_t stride, uint32_t n, int16_t* work) {
  if (n < 2) return;
  const uint32_t m = n / 2;
  // Copied out first, because the interleaved results are written over the same places.
  for (uint32_t i = 0; i < n; ++i) work[i] = x[i * stride];
  int16_t* lo = work;
  int16_t* d = work + m;
  // Beyond the ends of a band of one value its only value stands in.
  const auto dv = [&](uint32_t i) -> int32_t { return d[std::min(i, m - 1)]; };
  // The low band is finished before the high band, which reads it. With n = 4, lo = {100, 120} and
  // d = {8, 4}, lo becomes {95, 117}, d becomes {114, 132}, and the output is 95, 114, 117, 132.
  for (uint32_t i = 1; i < m; ++i) lo[i] = static_cast<int16_t>(lo[i] - ((d[i - 1] + d[i]) >> 2));
  // No d lies before the first, so 2 * d[0] - d[1] takes its place; added to d[0] that makes 3 *
  // d[0] - d[1].
  lo[0] = static_cast<int16_t>(lo[0] - ((3 * d[0] - dv(1)) >> 2));
  for (uint32_t i = 0; i + 1 < m; ++i) d[i] = static_cast<int16_t>(d[i] + ((lo[i] + lo[i + 1]) >> 1));
  // The same extension at the other end: the missing low value counts as 2 * lo[m - 1] - lo[m -
  // 2], or as lo[0] when the band holds one value.
  const int32_t before = m >= 2 ? lo[m - 2] : lo[m - 1];
  d[m - 1] = static_cast<int16_t>(d[m - 1] + ((3 * lo[m - 1] - before) >> 1));
  for (uint32_t i = 0; i < m; ++i) {
    x[2 * i * stride] = lo[i];
    x[(2 * i + 1) * stride] = d[i];
  }
}

// Levels of the plane from (w, h) upwards, columns of the low half first.
void inverse_levels(int16_t* plane, uint32_t stride, uint32_t w, uint32_t h, uint32_t levels, bool chroma,
                    int16_t* work) {
  for (uint32_t l = 0; l < levels; ++l) {
    w *= 2;
    h *= 2;
    if (chroma && w <= 1) continue;
    // Each level works on the top-left w x h corner, which becomes the low band of the next level;
    // stride stays the full plane width throughout.
    for (uint32_t c = 0; c < w / 2; ++c) inverse_1d(plane + c, stride, h, work);
    for (uint32_t r = 0; r < h; ++r) inverse_1d(plane + static_cast<size_t>(r) * stride, 1, w, work);
  }
}

uint8_t clamp_byte(int32_t v) { return static_cast<uint8_t>(std::clamp(v, 0, 255)); }

}  // namespace

GWaveletDecoder::GWaveletDecoder(uint16_t param, uint8_t param2, uint32_t mode)
    : m_param(param), m_param2(param2), m_mode(mode) {
  (void)m_param;
  (void)m_param2;
}

GWaveletDecoder::~GWaveletDecoder() { release(); }

void GWaveletDecoder::release() { mem_free(&m_line); }

uint32_t GWaveletDecoder::decode(const uint8_t* data, uint32_t size, uint32_t* width, uint32_t* height,
                                 uint8_t** pixels, uint32_t format, uint16_t skip) {
  *pixels = nullptr;
  if (m_mode == kJpegFirst) {
    // Only a bad-image result goes on to the wavelet format; success and kJpegNoMemory are
    // returned at once.
    const uint32_t r = decode_jpeg_image(data, size, format, pixels, width, height);
    if (r != kJpegBadImage) return r;
  } else if (m_mode != kWaveletOnly) {
    return 1;
  }
  if (!data || size < kHeaderBytes) return 1;
  if (format != kImageRgbaWord && format != kImageRgb24 && format != kImageRgb565) return 1;
  const uint32_t w_full = u16le(data), h_full = u16le(data + 2);
  const uint32_t w0 = u16le(data + 4), h0 = u16le(data + 6);
  // With the width at most 4096 there are at most 12 levels, so the shifts of the 16-bit base
  // sizes below fit in 32 bits.
  if (w_full < 1 || w_full > kMaxSide || h_full < 1 || h_full > kMaxSide || w0 < 1 || h0 < 1) return 1;
  uint32_t levels = 0;
  // Width 256 with base width 32 halves to 128, 64 and 32, which makes three levels.
  for (uint32_t w = w_full; w > w0; w >>= 1) ++levels;
  // The planes must be exactly the base size doubled level by level.
  if ((w0 << levels) != w_full || (h0 << levels) != h_full) return 1;
  // Each skipped level halves both output sides: 256 from base 32 with skip 1 comes out 128 wide.
  // A skip of all levels or more gives the base band alone.
  levels = skip < levels ? levels - skip : 0;
  m_levels = levels;
  const uint32_t chroma_rows = h_full / 2;
  // Every row takes at least one byte pair per 255 coefficients: refuse a
  // stream too short for its header before allocating the planes.
  const uint64_t min_bytes = static_cast<uint64_t>(h_full + 2 * chroma_rows) * 2 * ((w_full + 254) / 255);
  if (size - kHeaderBytes < min_bytes) return 1;

  const size_t luma_n = static_cast<size_t>(w_full) * h_full, chroma_n = static_cast<size_t>(w_full) * chroma_rows;
  int16_t* planes = nullptr;
  if (mem_alloc((luma_n + 2 * chroma_n) * sizeof(int16_t) + 1, &planes) != kOk) return 1;
  // One scratch line serves both columns and rows, so it takes the longer side.
  if (mem_alloc(std::max(w_full, h_full) * sizeof(int16_t), &m_line) != kOk) {
    mem_free(&planes);
    return 1;
  }
  int16_t* luma = planes;
  int16_t* chroma1 = planes + luma_n;
  int16_t* chroma2 = chroma1 + chroma_n;
  const uint8_t* p = data + kHeaderBytes;
  const uint8_t* end = data + size;
  // p runs on from plane to plane, so the reads must keep the stream's order. Skipped levels are
  // read too, since their bytes lie between those that are needed.
  if (!read_plane(p, end, luma, w_full, h_full, w0, h0) || !read_plane(p, end, chroma1, w_full, chroma_rows, 0, 0) ||
      !read_plane(p, end, chroma2, w_full, chroma_rows, 0, 0)) {
    mem_free(&planes);
    release();
    return 1;
  }
  inverse_levels(luma, w_full, w0, h0, levels, false, m_line);
  inverse_levels(chroma1, w_full, w0, h0 / 2, levels, true, m_line);
  inverse_levels(chroma2, w_full, w0, h0 / 2, levels, true, m_line);

  const uint32_t out_w = w0 << levels, out_h = h0 << levels;
  const uint32_t bpp = static_cast<uint32_t>(bytes_per_pixel(format));
  uint8_t* out = nullptr;
  if (mem_alloc(static_cast<size_t>(out_w) * out_h * bpp, &out) != kOk) {
    mem_free(&planes);
    release();
    return 1;
  }
  uint8_t* o = out;
  for (uint32_t r = 0; r < out_h; ++r) {
    const int16_t* yl = luma + static_cast<size_t>(r) * w_full;
    // One chroma row serves two output rows. The limit matters for odd heights: height 5 has two
    // chroma rows, and output row 4 reuses chroma row 1.
    const size_t chroma_row = std::min(r / 2, chroma_rows ? chroma_rows - 1 : 0);
    for (uint32_t c = 0; c < out_w; ++c) {
      const int32_t y = yl[c] >> 4;
      const int32_t c1 = chroma_rows ? chroma2[chroma_row * w_full + c] >> 4 : 0;
      const int32_t c2 = chroma_rows ? chroma1[chroma_row * w_full + c] >> 4 : 0;
      const int32_t yy = y + 10;
      // Luminance is raised by 10 and then by an eighth: y = 100 gives 110 and then 123, and with
      // both chroma values 0 the pixel is grey 123.
      const int32_t y1 = yy + (yy >> 3);
      const uint8_t red = clamp_byte((86 * c1 - 5 * c2 + 64 * y1) >> 6);
      const uint8_t green = clamp_byte((-48 * c1 - 22 * c2 + 64 * y1) >> 6);
      const uint8_t blue = clamp_byte((32 * y1 + c1 + 56 * c2) >> 5);
      if (format == kImageRgbaWord) {
        o[0] = red, o[1] = green, o[2] = blue, o[3] = 255;
        o += 4;
      } else if (format == kImageRgb24) {
        o[0] = red, o[1] = green, o[2] = blue;
        o += 3;
      } else {
        // Keeps the top 5, 6 and 5 bits of red, green and blue; the word is stored low byte first
        // whatever the machine's byte order.
        const uint32_t v = static_cast<uint32_t>(red >> 3) << 11 | static_cast<uint32_t>(green & 0xFC) << 3 | blue >> 3;
        o[0] = static_cast<uint8_t>(v);
        o[1] = static_cast<uint8_t>(v >> 8);
        o += 2;
      }
    }
  }
  // The outputs are set only after the last step that can fail, so an error leaves *pixels null
  // and the width and height untouched.
  mem_free(&planes);
  release();
  *pixels = out;
  *width = out_w;
  *height = out_h;
  return 0;
}

}  // namespace zcore
