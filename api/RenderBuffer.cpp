/*
 * Describes pixel memory that the caller provides and works out the bytes per row when no pitch is
 * given.
 */
#include "zgeo/RenderBuffer.h"

namespace zgeo {

RenderBuffer::RenderBuffer(void* buffer, PixelFormat format, uint32_t width, uint32_t height, uint32_t pitch)
    : m_buffer(static_cast<uint8_t*>(buffer)), m_pixel_format(format), m_width(width), m_height(height), m_pitch(pitch) {
  // An explicit pitch is kept as it is. By default, 100 pixels take 300 bytes in RGB24 and 400 in
  // the other valid formats.
  if (m_pitch != BUFFER_DEFAULT_PITCH) return;
  if (format == PIXEL_FORMAT_RGB24)
    m_pitch = 3 * width;
  else if (format != PIXEL_FORMAT_INVALID)
    m_pitch = 4 * width;
}

}  // namespace zgeo
