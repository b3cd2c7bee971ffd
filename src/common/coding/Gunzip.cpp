#include "common/coding/Gunzip.h"

#include <zlib.h>

#include <cstring>

namespace zcore {
namespace {

constexpr uint32_t kStep = 256;
// The answer is a positive 32-bit int: out stops growing below that.
constexpr uint32_t kMaxOutput = 0x7FFFFFFFu / kStep * kStep;
// The zlib interface version this code is written against (zlib checks the
// major number).
constexpr char kZlibVersion[] = "1.2.3";

// Makes out n bytes long; capacity grows geometrically, so a long output is
// not copied once per step.
bool grow_to(GVector<unsigned char>& out, uint32_t n) {
  if (n > out.capacity()) {
    uint64_t capacity = static_cast<uint64_t>(out.capacity()) * 2;
    if (capacity < n) capacity = n;
    if (capacity > kMaxOutput) capacity = kMaxOutput;
    if (out.reserve(static_cast<uint32_t>(capacity)) != 0) return false;
  }
  return out.resize(n) == 0;
}

}  // namespace

int32_t gunzip(const void* data, uint32_t size, GVector<unsigned char>& out) {
  if (!data || size == 0) return -1;
  const auto* bytes = static_cast<const unsigned char*>(data);
  if (size < 2 || bytes[0] != 0x1F || bytes[1] != 0x8B) return 0;

  z_stream stream;
  std::memset(&stream, 0, sizeof stream);
  stream.next_in = const_cast<Bytef*>(bytes);
  stream.avail_in = size;
  // 16 + window bits: a gzip wrapper, whose header zlib parses and bounds.
  if (inflateInit2_(&stream, 16 + MAX_WBITS, kZlibVersion, static_cast<int>(sizeof stream)) != Z_OK) return -1;

  int32_t result = -1;
  for (;;) {
    const uint32_t at = out.size();
    if (at > kMaxOutput - kStep || !grow_to(out, at + kStep)) break;
    stream.next_out = out.data() + at;
    stream.avail_out = kStep;
    const int r = inflate(&stream, Z_NO_FLUSH);
    // What inflate did not write is handed back as zeros, never as old heap.
    std::memset(stream.next_out, 0, stream.avail_out);
    if (r == Z_STREAM_END) {
      result = static_cast<int32_t>(out.size());
      break;
    }
    if (r != Z_OK) break;
  }
  inflateEnd(&stream);
  return result;
}

}  // namespace zcore
