/*
 * Decodes JPEG data held in memory with libjpeg into a buffer from mem_alloc. decode_jpeg_image
 * checks the identifier and prepares the error manager, then decode reads the header, refuses
 * frames that are too large or implausible, and converts the image row by row. A memory source
 * feeds libjpeg and flags truncation, while fatal errors jump back into decode, which cleans up.
 * jpeg_to_bmp runs the same path and copies the result into a BMP.
 */
#include "render/image/JpegDecoder.h"

#include <csetjmp>
#include <cstdio>
#include <cstring>

#include <jpeglib.h>

#include "common/memory/Mem.h"
#include "render/image/BmpImage.h"
#include "render/image/ImageFormat.h"
#include "render/image/TileCacheMarkers.h"

namespace zcore {
namespace {

struct JpegMemorySource {
  // Must stay the first member: libjpeg holds only a jpeg_source_mgr pointer, which the callbacks
  // cast back to this struct.
  jpeg_source_mgr pub;
  const uint8_t* data;
  uint32_t size;
  bool truncated;
};

// Has static storage because libjpeg goes on reading these bytes after source_fill has returned.
const JOCTET kEndOfImage[2] = {0xFF, JPEG_EOI};

// Neither callback has work to do: the whole image is in memory and set_jpeg_memory_source has
// already set the buffer fields.
void source_init(j_decompress_ptr) {}
void source_term(j_decompress_ptr) {}

// libjpeg wants more than the image holds: the image is truncated. Hand it
// an end-of-image marker so it stops, and remember the truncation.
boolean source_fill(j_decompress_ptr cinfo) {
  auto* src = reinterpret_cast<JpegMemorySource*>(cinfo->src);
  src->truncated = true;
  src->pub.next_input_byte = kEndOfImage;
  src->pub.bytes_in_buffer = sizeof kEndOfImage;
  return TRUE;
}

void source_skip(j_decompress_ptr cinfo, long count) {
  // Tested before the cast, which would turn a negative count into a huge one.
  if (count < 1) return;
  jpeg_source_mgr* src = cinfo->src;
  const size_t n = static_cast<size_t>(count);
  if (n > src->bytes_in_buffer) {
    // A skip past the end only empties the buffer; the next read then calls source_fill, which
    // flags the truncation.
    src->next_input_byte += src->bytes_in_buffer;
    src->bytes_in_buffer = 0;
    return;
  }
  src->next_input_byte += n;
  src->bytes_in_buffer -= n;
}

// The error manager returns control to decode_jpeg_image through longjmp.
struct ErrorManager {
  // Must stay the first member, since error_exit casts cinfo->err back to ErrorManager.
  jpeg_error_mgr pub;
  std::jmp_buf jump;
};

// libjpeg does not expect this handler to return. The jump is valid only while decode, which sets
// the target, is still running.
void error_exit(j_common_ptr cinfo) {
  std::longjmp(reinterpret_cast<ErrorManager*>(cinfo->err)->jump, 1);
}

void output_message(j_common_ptr) {}  // warnings are not printed

bool known_identifier(const uint8_t* id) {
  const uint8_t* m = kTileCacheMarker2;
  const uint8_t reversed[4] = {m[3], m[2], m[1], m[0]};
  return std::memcmp(id, "JFIF", 4) == 0 || std::memcmp(id, "FIFJ", 4) == 0 || std::memcmp(id, m, 4) == 0 ||
         std::memcmp(id, reversed, 4) == 0;
}

void convert_row(const JSAMPLE* in, uint32_t components, uint32_t width, uint32_t format, uint8_t* out) {
  for (uint32_t x = 0; x < width; ++x) {
    const JSAMPLE* s = in + x * components;
    // A one-component row uses its single sample for all three channels, which gives grey.
    const uint8_t r = s[0], g = components == 3 ? s[1] : s[0], b = components == 3 ? s[2] : s[0];
    switch (format) {
      case kImageBgra:
        out[0] = b, out[1] = g, out[2] = r, out[3] = 255;
        out += 4;
        break;
      case kImageRgb24:
        out[0] = r, out[1] = g, out[2] = b;
        out += 3;
        break;
      case kImageRgb565: {
        const uint32_t v = static_cast<uint32_t>(r >> 3) << 11 | static_cast<uint32_t>(g & 0xFC) << 3 | b >> 3;
        out[0] = static_cast<uint8_t>(v);
        out[1] = static_cast<uint8_t>(v >> 8);
        out += 2;
        break;
      }
      default:  // 0, 1, 2 and above 5: R, G, B, 255
        out[0] = r, out[1] = g, out[2] = b, out[3] = 255;
        out += 4;
        break;
    }
  }
}

// State that must survive a longjmp lives outside the decoding frame.
struct DecodeState {
  jpeg_decompress_struct cinfo;
  ErrorManager err;
  uint8_t* out;
};

// Start-of-scan markers in the data. Entropy-coded bytes stuff every 0xFF
// with 0x00, so 0xFF 0xDA only ever starts a scan.
uint64_t count_scans(const uint8_t* data, uint32_t size) {
  uint64_t scans = 0;
  for (uint32_t i = 0; i + 1 < size; ++i)
    if (data[i] == 0xFF && data[i + 1] == 0xDA) ++scans;
  return scans;
}

uint32_t decode(DecodeState& st, const uint8_t* data, uint32_t size, uint32_t format, uint32_t* width,
                uint32_t* height, uint32_t* row_bytes) {
  jpeg_decompress_struct& cinfo = st.cinfo;
  // Returns 0 when first called and 1 after an error. The state is reached by reference, so st.out
  // is current here: null before the allocation, the partly filled buffer after it.
  if (setjmp(st.err.jump)) {
    jpeg_destroy_decompress(&cinfo);
    mem_free(&st.out);
    return kJpegBadImage;
  }
  jpeg_create_decompress(&cinfo);
  // Comes after jpeg_create_decompress, which clears the struct except for a few fields such as
  // err, and before the header read, which needs a source.
  set_jpeg_memory_source(&cinfo, data, size);
  if (jpeg_read_header(&cinfo, TRUE) != JPEG_HEADER_OK) {
    jpeg_destroy_decompress(&cinfo);
    return kJpegBadImage;
  }
  if (cinfo.num_components != 1 && cinfo.num_components != 3) {
    jpeg_destroy_decompress(&cinfo);
    return kJpegBadImage;
  }
  cinfo.out_color_space = cinfo.num_components == 3 ? JCS_RGB : JCS_GRAYSCALE;
  // Yields the output size without starting decompression, so the limits below apply before the
  // large buffers exist.
  jpeg_calc_output_dimensions(&cinfo);
  const uint64_t pixels = static_cast<uint64_t>(cinfo.output_width) * cinfo.output_height;
  // Scans are counted only for progressive images. At the full 2^25 pixels 8 scans still pass; at
  // 2^20 pixels 256 do.
  if (pixels > kJpegMaxPixels || (cinfo.progressive_mode && pixels * count_scans(data, size) > kJpegMaxPixelScans)) {
    jpeg_destroy_decompress(&cinfo);
    return kJpegNoMemory;
  }
  // Every block costs at least one bit (its DC code), so a frame with more
  // blocks than the data has bits is corrupt; the decoder would otherwise
  // fill it out grey at the full cost of its size.
  uint64_t blocks = 0;
  for (int c = 0; c < cinfo.num_components; ++c) {
    blocks += uint64_t{cinfo.comp_info[c].width_in_blocks} * cinfo.comp_info[c].height_in_blocks;
  }
  // 1000 bytes allow 8000 blocks: a grey 640 x 480 image has 80 x 60 = 4800 and passes, while a
  // grey 1920 x 1080 one has 32400 and is refused.
  if (blocks > uint64_t{size} * 8) {
    jpeg_destroy_decompress(&cinfo);
    return kJpegBadImage;
  }
  jpeg_start_decompress(&cinfo);
  // Formats above 5 take 4 bytes, matching the default case of convert_row; bytes_per_pixel would
  // return -1 for them.
  const uint32_t bpp = format <= kImageRgb565 ? static_cast<uint32_t>(bytes_per_pixel(format)) : 4;
  const uint32_t w = cinfo.output_width, h = cinfo.output_height, comps = cinfo.output_components;
  const size_t stride = static_cast<size_t>(w) * bpp;
  if (mem_alloc(stride * h, &st.out) != kOk) {
    jpeg_destroy_decompress(&cinfo);
    return kJpegNoMemory;
  }
  // The row buffer belongs to libjpeg's image pool, so it needs no freeing here, even after an
  // error jump.
  JSAMPARRAY line = (*cinfo.mem->alloc_sarray)(reinterpret_cast<j_common_ptr>(&cinfo), JPOOL_IMAGE, w * comps, 1);
  while (cinfo.output_scanline < h) {
    // Taken before the read, because jpeg_read_scanlines advances output_scanline.
    const uint32_t y = cinfo.output_scanline;
    if (jpeg_read_scanlines(&cinfo, line, 1) != 1) break;
    const uint32_t dst_row = format == kImageRgbaBottomUp ? h - 1 - y : y;
    convert_row(line[0], comps, w, format, st.out + stride * dst_row);
  }
  // Asked before jpeg_destroy_decompress, which frees the source that holds the flag.
  const bool truncated = jpeg_source_truncated(&cinfo);
  jpeg_finish_decompress(&cinfo);
  jpeg_destroy_decompress(&cinfo);
  if (truncated) {
    mem_free(&st.out);
    return kJpegBadImage;
  }
  *width = w;
  *height = h;
  if (row_bytes) *row_bytes = static_cast<uint32_t>(stride);
  return kJpegOk;
}

}  // namespace

void set_jpeg_memory_source(jpeg_decompress_struct* cinfo, const uint8_t* data, uint32_t size) {
  if (!cinfo->src) {
    // The permanent pool keeps the source until the decompressor is destroyed, so a further call
    // on the same decompressor reuses it.
    cinfo->src = static_cast<jpeg_source_mgr*>((*cinfo->mem->alloc_small)(
        reinterpret_cast<j_common_ptr>(cinfo), JPOOL_PERMANENT, sizeof(JpegMemorySource)));
  }
  auto* src = reinterpret_cast<JpegMemorySource*>(cinfo->src);
  src->pub.init_source = source_init;
  src->pub.fill_input_buffer = source_fill;
  src->pub.skip_input_data = source_skip;
  src->pub.resync_to_restart = jpeg_resync_to_restart;
  src->pub.term_source = source_term;
  src->pub.next_input_byte = data;
  src->pub.bytes_in_buffer = size;
  src->data = data;
  src->size = size;
  src->truncated = false;
}

bool jpeg_source_truncated(const jpeg_decompress_struct* cinfo) {
  // The cast relies on the source having been installed by set_jpeg_memory_source.
  return cinfo->src && reinterpret_cast<const JpegMemorySource*>(cinfo->src)->truncated;
}

uint32_t decode_jpeg_image(const uint8_t* data, uint32_t size, uint32_t format, uint8_t** pixels, uint32_t* width,
                           uint32_t* height, uint32_t* row_bytes) {
  *pixels = nullptr;
  // The size test comes first, so the identifier in bytes 6 to 9 is read only when it is there.
  if (!data || size < 11 || !known_identifier(data + 6)) return kJpegBadImage;
  DecodeState st;
  std::memset(&st, 0, sizeof st);
  // jpeg_std_error fills in every handler, so the two replacements must follow it.
  st.cinfo.err = jpeg_std_error(&st.err.pub);
  st.err.pub.error_exit = error_exit;
  st.err.pub.output_message = output_message;
  const uint32_t result = decode(st, data, size, format, width, height, row_bytes);
  if (result == kJpegOk) *pixels = st.out;
  return result;
}

uint8_t* jpeg_to_bmp(const uint8_t* data, uint32_t size, uint32_t* width, uint32_t* height, uint32_t* bmp_size) {
  uint8_t* pixels = nullptr;
  uint32_t w = 0, h = 0;
  // BGRA with the top row first is the layout of make_bmp32's pixels, so one memcpy moves the
  // whole image.
  if (decode_jpeg_image(data, size, kImageBgra, &pixels, &w, &h) != kJpegOk) return nullptr;
  uint8_t* bmp = make_bmp32(w, h, bmp_size);
  if (bmp) {
    std::memcpy(bmp_pixels(bmp), pixels, static_cast<size_t>(w) * h * 4);
    *width = w;
    *height = h;
  }
  mem_free(&pixels);
  return bmp;
}

}  // namespace zcore
