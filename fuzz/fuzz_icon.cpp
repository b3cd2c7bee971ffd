// Builds icons from arbitrary bytes (format detection, the BMP header, the
// JPEG path), copies and assigns them. The last byte may force a form, so
// most inputs reach the BMP and JPEG paths.
#include <cstddef>
#include <cstdint>
#include <cstring>
#include <vector>

#include "zgeo/Icon.h"

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size) {
  if (size > 1 << 18) return 0;
  std::vector<uint8_t> bytes(data, data + size);
  if (size >= 10) {
    switch (bytes.back() % 4) {
      case 1:
        std::memcpy(bytes.data() + 6, "JFIF", 4);
        break;
      case 2:
        bytes[0] = 'B';
        bytes[1] = 'M';
        break;
      default:
        break;
    }
  }
  const uint32_t n = static_cast<uint32_t>(bytes.size());
  const zgeo::Icon icon(bytes.data(), n);
  const zgeo::Icon copy(icon);
  zgeo::Icon assigned;
  assigned = copy;
  const zgeo::Icon& itself = assigned;  // assignment to itself
  assigned = itself;
  const uint8_t* b = assigned.get_buffer();
  const uint32_t count = assigned.get_buffer_size();
  // Bytes and count go together, and copies share the bytes.
  if ((b == nullptr) != (count == 0) || b != icon.get_buffer() || count != icon.get_buffer_size()) __builtin_trap();
  uint32_t sum = 0;
  if (b) sum += b[0] + b[count - 1];
  if (n >= 54 && bytes[0] == 'B' && bytes[1] == 'M' && (count != n || !icon.get_icon_size().is_valid()))
    __builtin_trap();
  return sum == 0xFFFFFFFF;
}
