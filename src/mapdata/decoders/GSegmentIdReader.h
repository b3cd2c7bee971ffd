#pragma once
// A cursor over one segment-id list: a header (a bit f, then a 24-bit body
// length when f is 1, else a 7-bit one) and a body of ids, each coded
// relative to the one before (the state before the first is package 32,
// index 0, qnr 0x60004000; indexes keep 21 bits). Ids are decoded on
// demand; the first
// cache_size of them are kept once decoded, for random access.
//
// The list is bounded by its body length and by the bytes present: a body
// that claims more bits than are left holds no ids, and an id whose code does
// not end inside the body ends the list. The cursor reads the package's
// bytes, which must stay alive while it is used.
#include <cstdint>

#include "common/coding/GBitReader.h"
#include "common/containers/GVector.h"
#include "common/core/Status.h"
#include "mapdata/roads/ElementId.h"

namespace zcore {

class GSegmentIdReader {
 public:
  // The state before the first id.
  static constexpr ElementId kStartId{32u << 24, 0x60004000u};

  GSegmentIdReader() { init(); }

  // Empty cursor without cache.
  void init();
  // Frees the cache; the cursor is empty afterwards.
  void release();

  // Opens the list at the reader's position (the reader is copied, not
  // moved) and reserves room for cache_size ids (no more than the body can
  // hold). Answers the list's size in bits, 1 + width + body length, as the
  // header declares it, so the caller can skip the list on its own reader; a
  // list that does not fit in the bytes left makes that skip overrun.
  uint32_t open(const GBitReader& reader, uint32_t cache_size);

  // Back before the first id: re-reads the header at the list start and
  // resets the id state (read_header is the same step under its other name).
  void rewind();
  void read_header();

  // The next id, or null at the end of the list (decode_next is the same).
  const ElementId* next();
  const ElementId* decode_next() { return next(); }
  // The id at index i (from 0), or null past the end.
  const ElementId* at(int32_t i);
  // Copies at(i) into out; kNoIdAtIndex when there is none.
  Status get(int32_t i, ElementId& out);
  // The index of the first id equal to id (both words) after index `after`
  // (-1: all ids), or -1.
  int32_t find(const ElementId& id, int32_t after);

  // The index of the current id (-1 before the first).
  int32_t current_index() const { return m_index; }
  // False for a list whose header or body did not fit in the bytes present.
  bool is_intact() const { return m_intact; }

 private:
  // Decodes one id after m_current into m_current; false when its code
  // does not end inside the body.
  bool decode_one();

  GBitReader m_reader;
  ElementId m_current = kStartId;
  GBitReader m_start;
  uint64_t m_end = 0;              // the body's end, as remaining bits of a reader there
  GBitReader m_after_cache;        // the reader just after the last cached id
  uint32_t m_cached = 0;           // ids held in the cache
  uint32_t m_cache_size = 0;
  int32_t m_index = -1;
  bool m_intact = false;
  bool m_at_end = true;
  GVector<ElementId> m_cache;
};

// Reads the segment-id list at r's position, moves r past it and appends
// its first count ids to out. kCorruptRecord when the list does not fit the
// bytes or holds fewer ids; kOutOfMemory. (A count is checked against the
// list's size before anything is reserved.)
Status read_segment_id_list(GBitReader& r, uint32_t count, GVector<ElementId>& out);

}  // namespace zcore
