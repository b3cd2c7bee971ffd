#pragma once
// JPEG images held in memory (bitmap tiles and icons), decoded with libjpeg
// through an error manager that returns to the decoder: a corrupt or
// truncated image is an error result, never the end of the process.
#include <cstdint>

struct jpeg_decompress_struct;

namespace zcore {

enum JpegResult : uint32_t {
  kJpegOk = 0,
  kJpegBadImage = 4,  // not such an image, a decoding error or a truncated image
  kJpegNoMemory = 6,
};

// Images larger than this many pixels are refused (kJpegNoMemory) before
// anything is allocated.
inline constexpr uint64_t kJpegMaxPixels = uint64_t{1} << 25;
// A progressive image is decoded scan by scan over the whole image, so its
// pixels times scans is bounded too: a few bytes cannot buy seconds of work.
// A frame with more blocks than its data has bits is a bad image (4).
inline constexpr uint64_t kJpegMaxPixelScans = uint64_t{1} << 28;

// Decodes into a new buffer (free with mem_free) of bytes_per_pixel(format)
// x width x height bytes (formats above 5 are 4 bytes R, G, B, 255):
// 0 and 2 R, G, B, 255 top row first; 1 the same bottom row first; 3 B, G,
// R, 255; 4 R, G, B; 5 16-bit 5-6-5. Bytes 6-9 must be "JFIF", "FIFJ" or
// the second tile cache marker (either byte order).
uint32_t decode_jpeg_image(const uint8_t* data, uint32_t size, uint32_t format, uint8_t** pixels, uint32_t* width,
                           uint32_t* height, uint32_t* row_bytes = nullptr);

// A new 32-bit BMP image (make_bmp32) of the decoded image, or null.
uint8_t* jpeg_to_bmp(const uint8_t* data, uint32_t size, uint32_t* width, uint32_t* height, uint32_t* bmp_size);

// Makes the decompressor read from memory. Past the end of the data the
// source hands libjpeg an end-of-image marker and flags the image as
// truncated (jpeg_source_truncated).
void set_jpeg_memory_source(jpeg_decompress_struct* cinfo, const uint8_t* data, uint32_t size);
bool jpeg_source_truncated(const jpeg_decompress_struct* cinfo);

}  // namespace zcore
