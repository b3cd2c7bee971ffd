/*
 * Copies a caller's image bytes into an icon, turning JPEG data into BMP on the way, and lets
 * copies of the icon share those bytes. Each icon owns a body of its own, and the bodies hold
 * counted references to one byte array. Allocation here does not throw: an icon without a body or
 * bytes reports a null buffer and a size of 0.
 */
#include "zgeo/Icon.h"

#include <cstdlib>
#include <cstring>
#include <new>

#include "IconBody.h"
#include "IconFormat.h"
#include "common/memory/Mem.h"
#include "render/image/JpegDecoder.h"

namespace zgeo {

namespace {

// The low byte comes first, as BMP headers store it: 0x2C 0x01 reads as 0x012C, or 300.
uint32_t read_le16(const uint8_t* p) { return static_cast<uint32_t>(p[0] | p[1] << 8); }

}  // namespace

SharedIconBytes* SharedIconBytes::allocate(uint32_t size) {
  auto* shared = new (std::nothrow) SharedIconBytes;
  if (!shared) return nullptr;
  shared->bytes = new (std::nothrow) uint8_t[size];
  if (!shared->bytes) {
    delete shared;
    return nullptr;
  }
  return shared;
}

// Expects an empty body, since shared is overwritten without being released; the Icon constructor
// calls it on a body it has just made.
void IconBody::fill(const uint8_t* data, uint32_t size) {
  if (!data || size == 0) return;
  const IconFormat format = detect_icon_format(data, size);
  if (format == IconFormat::Jpeg) {
    uint32_t width = 0, height = 0, bmp_size = 0;
    uint8_t* bmp = zcore::jpeg_to_bmp(data, size, &width, &height, &bmp_size);
    if (!bmp) return;
    shared = SharedIconBytes::allocate(bmp_size);
    if (shared) {
      std::memcpy(shared->bytes, bmp, bmp_size);
      byte_count = bmp_size;
      this->size = SizeInPixels(width, height);
    }
    // The decoder's buffer goes back through mem_free, whereas shared bytes are freed with
    // delete[], which is why the BMP was copied instead of adopted.
    zcore::mem_free(&bmp);
    return;
  }
  shared = SharedIconBytes::allocate(size);
  if (!shared) return;
  std::memcpy(shared->bytes, data, size);
  byte_count = size;
  if (format == IconFormat::Bmp) {
    // A BMP height is negative when its rows run from top to bottom, so the sign is dropped:
    // 0xFF38 is -200 and gives 200. The format check has already ensured 54 bytes, so these
    // offsets exist.
    const auto height = static_cast<int16_t>(read_le16(data + 22));
    this->size = SizeInPixels(read_le16(data + 18), static_cast<uint32_t>(std::abs(int32_t{height})));
  }
}

// Must not be given the body itself, because release would clear the very fields that are then
// read.
void IconBody::share(const IconBody& other) {
  release();
  size = other.size;
  byte_count = other.byte_count;
  shared = other.shared;
  if (shared) ++shared->uses;
}

void IconBody::release() {
  if (shared && --shared->uses == 0) delete shared;
  shared = nullptr;
  byte_count = 0;
}

Icon::Icon(const void* data, uint32_t size) {
  m_body = new (std::nothrow) IconBody;
  if (m_body) m_body->fill(static_cast<const uint8_t*>(data), size);
}

Icon::Icon(const Icon& other) : Icon() { *this = other; }

Icon& Icon::operator=(const Icon& other) {
  if (this == &other) return *this;
  // The new body is made before the old one is deleted, so a failed allocation leaves the icon as
  // it was.
  IconBody* body = new (std::nothrow) IconBody;
  if (!body) return *this;
  if (other.m_body) body->share(*other.m_body);
  delete m_body;
  m_body = body;
  return *this;
}

Icon::~Icon() { delete m_body; }

const uint8_t* Icon::get_buffer() const { return m_body && m_body->shared ? m_body->shared->bytes : nullptr; }

uint32_t Icon::get_buffer_size() const { return m_body ? m_body->byte_count : 0; }

const SizeInPixels& Icon::get_icon_size() const {
  static const SizeInPixels no_size;
  return m_body ? m_body->size : no_size;
}

}  // namespace zgeo
