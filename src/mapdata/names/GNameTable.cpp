/*
 * Unpacks a zlib block of 0-terminated texts into one UTF-16 buffer with a pointer to each text.
 * read_head serves both read and skip, so they agree on where the block ends. read checks the
 * sizes, uncompresses, checks the number of texts, then passes over the bytes twice: once to
 * measure, once to convert.
 */
#include "mapdata/names/GNameTable.h"

#include <zlib.h>

#include "common/memory/Mem.h"
#include "mapdata/names/MapText.h"

namespace zcore {
namespace {

// deflate never compresses better than about 1032 to 1.
constexpr uint64_t kMaxInflateRatio = 1032;

struct BlockHead {
  uint32_t count = 0;
  uint32_t compressed = 0;
  uint32_t uncompressed = 0;
};

// Reads the head up to the compressed bytes; false when it is truncated or
// its numbers cannot be.
bool read_head(GBitReader& r, BlockHead& head) {
  const uint32_t count = r.read_gamma();
  if (count == 0 || r.overrun()) return false;
  head.count = count - 1;
  if (head.count == 0) return true;
  const uint32_t compressed = r.read_gamma();
  const uint32_t uncompressed = r.read_gamma();
  if (compressed == 0 || uncompressed == 0 || r.overrun()) return false;
  head.compressed = compressed - 1;
  head.uncompressed = uncompressed;
  // From bit 13 this skips 3 bits to reach 16; from bit 16 it skips none.
  r.skip((8 - r.position() % 8) % 8);
  return !r.overrun() && uint64_t{head.compressed} * 8 <= r.remaining_bits();
}

}  // namespace

void GNameTable::clear() {
  mem_free(&m_names);
  mem_free(&m_text);
  m_count = 0;
}

Status GNameTable::skip(GBitReader& r) {
  BlockHead head;
  if (!read_head(r, head)) return kCorruptRecord;
  r.skip(8 * head.compressed);
  return kOk;
}

Status GNameTable::read(GBitReader& r, TextEncoding encoding) {
  clear();
  BlockHead head;
  if (!read_head(r, head)) return kCorruptRecord;
  if (head.count == 0) return kOk;
  // Checked before allocating: each text needs at least its 0 byte, and 10 compressed bytes may
  // claim at most 10 * 1032 + 64 = 10384.
  if (head.count > head.uncompressed || head.uncompressed > head.compressed * kMaxInflateRatio + 64) {
    r.skip(8 * head.compressed);
    return kCorruptRecord;
  }
  const uint8_t* compressed = r.data() + r.position() / 8;
  // Moves past the block first, so the reader is behind it even when a later step fails.
  r.skip(8 * head.compressed);

  uint8_t* bytes = nullptr;
  Status s = mem_alloc(head.uncompressed, &bytes);
  if (s != kOk) return s;
  uLongf length = head.uncompressed;
  const int z = uncompress(bytes, &length, compressed, head.compressed);
  // Exactly count texts: count 0 bytes, the last one ending the block.
  uint32_t zeros = 0;
  if (z == Z_OK && length == head.uncompressed)
    for (uint32_t i = 0; i < head.uncompressed; ++i) zeros += bytes[i] == 0;
  // zeros stays 0 after a failed or short uncompress and count is at least 1 here, so this one
  // test catches those cases too.
  if (zeros != head.count || bytes[head.uncompressed - 1] != 0) {
    mem_free(&bytes);
    return 1;
  }

  uint64_t units = 0;
  for (uint32_t start = 0; start < head.uncompressed;) {
    uint32_t end = start;
    while (bytes[end] != 0) ++end;
    units += map_text_units(bytes + start, end - start, encoding) + 1;
    start = end + 1;
  }
  s = mem_alloc(sizeof(char16_t) * units, &m_text);
  if (s == kOk) s = mem_alloc(sizeof(char16_t*) * head.count, &m_names);
  if (s != kOk) {
    mem_free(&bytes);
    clear();
    return s;
  }
  char16_t* out = m_text;
  uint32_t i = 0;
  for (uint32_t start = 0; start < head.uncompressed; ++i) {
    uint32_t end = start;
    while (bytes[end] != 0) ++end;
    m_names[i] = out;
    out += map_text_to_wide(bytes + start, end - start, encoding, out) + 1;
    start = end + 1;
  }
  mem_free(&bytes);
  // Set last, so name() answers null until both buffers are filled.
  m_count = head.count;
  return kOk;
}

}  // namespace zcore
