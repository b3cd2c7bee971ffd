#pragma once
// The hidden body of an icon: its size and its bytes, which bodies share
// through a heap use count (plain: icons are used on the host's thread).
#include <cstdint>

#include "zgeo/SizeInPixels.h"

namespace zgeo {

// A byte array shared by icon bodies; freed when the last one lets go.
struct SharedIconBytes {
  uint32_t uses = 1;
  uint8_t* bytes = nullptr;

  ~SharedIconBytes() { delete[] bytes; }
  // A new array of size bytes with one use, or null.
  static SharedIconBytes* allocate(uint32_t size);
};

class IconBody {
 public:
  IconBody() = default;
  IconBody(const IconBody&) = delete;
  IconBody& operator=(const IconBody&) = delete;
  ~IconBody() { release(); }

  // Fills the body from a caller's bytes (BMP, JPEG or raw).
  void fill(const uint8_t* data, uint32_t size);
  // Shares other's size and bytes.
  void share(const IconBody& other);

  SizeInPixels size;
  SharedIconBytes* shared = nullptr;
  uint32_t byte_count = 0;

 private:
  void release();
};

}  // namespace zgeo
