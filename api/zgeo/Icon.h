#pragma once
// An image for map icons, made from the bytes of a BMP file, a JPEG file or
// raw data (an SVG document, drawn as such by the map icon):
// - BMP (at least 54 bytes starting with "BM"): the bytes are kept whole;
//   width and height are read as 16-bit values at offsets 18 and 22 (a
//   negative height, a top-down image, counts by its size).
// - JPEG ("JFIF" or "FIFJ" at offsets 6 to 9): decoded into a 32-bit
//   top-down BMP of the image's size; an image that does not decode leaves
//   an icon without bytes.
// - Raw (anything else, and below 10 bytes): the bytes are kept, the size
//   stays invalid.
// The bytes are shared between copies with a use count and never change.
// An icon without body is invalid; a copy of it is a valid icon without
// bytes, and so is an icon made from a null pointer.
#include <cstdint>

#include "zgeo/Export.h"
#include "zgeo/SizeInPixels.h"

namespace zgeo {

class IconBody;

class ZGEO_API Icon {
 public:
  Icon() = default;
  Icon(const void* data, uint32_t size);
  Icon(const Icon& other);
  Icon& operator=(const Icon& other);
  ~Icon();

  bool is_valid() const { return m_body != nullptr; }
  const uint8_t* get_buffer() const;
  uint32_t get_buffer_size() const;
  // Without body: one shared invalid size.
  const SizeInPixels& get_icon_size() const;

 private:
  IconBody* m_body = nullptr;
};

}  // namespace zgeo
