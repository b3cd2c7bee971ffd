#pragma once
// A name block of a package, as a table of UTF-16 texts:
//   count + 1 (Elias gamma); a count of 0 is the whole block;
//   compressed size + 1 (Elias gamma, bytes); uncompressed size (Elias gamma,
//   bytes); zero bits up to the next byte boundary; the compressed bytes, a
//   zlib stream holding exactly `count` texts, each ended by a 0 byte, in the
//   dataset's text encoding.
#include <cstdint>

#include "common/coding/GBitReader.h"
#include "common/core/Status.h"
#include "common/text/TextEncoding.h"

namespace zcore {

class GNameTable {
 public:
  GNameTable() = default;
  ~GNameTable() { clear(); }
  GNameTable(const GNameTable&) = delete;
  GNameTable& operator=(const GNameTable&) = delete;

  // Reads a name block at the reader's position into the table, replacing
  // what it held, and leaves the reader after the block. 0; 1 when the zlib
  // stream does not uncompress to the declared size or does not hold
  // `count` texts; kCorruptRecord when the block's head or bytes run past the
  // stream's end or its sizes are impossible; kOutOfMemory. On failure the
  // table is empty.
  Status read(GBitReader& r, TextEncoding encoding);

  // Moves the reader past a name block by its sizes, reading nothing else
  // (a count of 0 is the whole block, as read takes it). 0 or kCorruptRecord.
  static Status skip(GBitReader& r);

  // Frees both buffers; count 0.
  void clear();

  uint32_t count() const { return m_count; }
  // Text i, 0-terminated; null when i is not below count().
  const char16_t* name(uint32_t i) const { return i < m_count ? m_names[i] : nullptr; }

 private:
  const char16_t** m_names = nullptr;
  char16_t* m_text = nullptr;
  uint32_t m_count = 0;
};

}  // namespace zcore
