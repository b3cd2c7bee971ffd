#pragma once
// The caller's pixel buffer a map view draws into. The caller owns the
// pixels; this value only describes them. A pitch of BUFFER_DEFAULT_PITCH
// (0) becomes 3 x width for RGB24, 4 x width for the 32-bit formats and 0
// for an invalid format.
#include <cstdint>

#include "zgeo/Export.h"

namespace zgeo {

class ZGEO_API RenderBuffer {
 public:
  enum PixelFormat : uint32_t {
    PIXEL_FORMAT_INVALID = 0,
    PIXEL_FORMAT_RGBA32 = 1,  // red, green, blue, alpha
    PIXEL_FORMAT_BGRA32 = 2,  // blue, green, red, alpha
    PIXEL_FORMAT_RGB24 = 3,   // red, green, blue
  };
  static constexpr uint32_t BUFFER_DEFAULT_PITCH = 0;

  // No pixels, every field 0.
  RenderBuffer() = default;
  RenderBuffer(void* buffer, PixelFormat format, uint32_t width, uint32_t height, uint32_t pitch);

  // A buffer and a format other than PIXEL_FORMAT_INVALID.
  bool is_valid() const { return m_buffer != nullptr && m_pixel_format != PIXEL_FORMAT_INVALID; }

  uint8_t* get_buffer() const { return m_buffer; }
  PixelFormat get_pixel_format() const { return m_pixel_format; }
  uint32_t get_width() const { return m_width; }
  uint32_t get_height() const { return m_height; }
  uint32_t get_pitch() const { return m_pitch; }

 private:
  uint8_t* m_buffer = nullptr;
  PixelFormat m_pixel_format = PIXEL_FORMAT_INVALID;
  uint32_t m_width = 0;
  uint32_t m_height = 0;
  uint32_t m_pitch = 0;
};

}  // namespace zgeo
