/*
 * Reads a bit-packed list of element ids, where an id is coded as a change from the one before.
 * Reaching an id therefore means decoding all those ahead of it, unless it is in the optional
 * cache of the first ids. open must come first; next then steps forward, while at and find go back
 * by rewinding. m_current is both the last id returned and the base for decoding the next.
 */
#include "mapdata/decoders/GSegmentIdReader.h"

#include "common/geometry/Qnr.h"

namespace zcore {

void GSegmentIdReader::init() {
  m_reader = GBitReader();
  m_start = GBitReader();
  m_after_cache = GBitReader();
  m_current = kStartId;
  m_end = 0;
  m_cached = 0;
  m_cache_size = 0;
  m_index = -1;
  m_intact = false;
  // Until open is called, next answers null.
  m_at_end = true;
}

void GSegmentIdReader::release() {
  m_cache.clear();
  init();
}

void GSegmentIdReader::read_header() {
  m_reader = m_start;
  const uint32_t width = m_reader.read_bit() ? 24 : 7;
  const uint32_t body = m_reader.read_bits(width);
  m_intact = !m_reader.overrun() && body <= m_reader.remaining_bits();
  // m_end is the number of bits that follow the list. With 100 bits left and a body of 40 it is
  // 60: the list ends when exactly 60 remain, and fewer means an id ran past its end.
  m_end = m_intact ? m_reader.remaining_bits() - body : 0;
  m_current = kStartId;
  m_index = -1;
  m_at_end = !m_intact || m_reader.remaining_bits() == m_end;
}

uint32_t GSegmentIdReader::open(const GBitReader& reader, uint32_t cache_size) {
  m_cache.clear();
  m_cached = 0;
  m_start = reader;
  GBitReader header = reader;
  const uint32_t width = header.read_bit() ? 24 : 7;
  const uint32_t body = header.read_bits(width);
  read_header();
  // Every id takes at least one bit, so the body bounds the ids worth caching.
  const uint32_t most = m_intact ? body : 0;
  m_cache_size = cache_size < most ? cache_size : most;
  // Without memory for the cache the reader still works, but decodes again after a rewind.
  if (m_cache_size && m_cache.reserve(m_cache_size) != 0) m_cache_size = 0;
  // The whole list in bits, length field included: a body of 40 in the short form gives 1 + 7 + 40
  // = 48. It is returned for a broken list too, so callers must check is_intact.
  return 1 + width + body;
}

void GSegmentIdReader::rewind() { read_header(); }

bool GSegmentIdReader::decode_one() {
  GBitReader& r = m_reader;
  uint32_t package = m_current.index_word >> 24;
  uint32_t index = m_current.index_word & kElementIndexMask;
  if (!r.read_bit()) {  // the common case: the next index in the same tile
    if (r.overrun() || r.remaining_bits() < m_end) return false;
    m_current.index_word = make_index_word(package, (index + 1) & kElementIndexMask);
    return true;
  }
  uint32_t x = 0;
  uint32_t y = 0;
  uint32_t level = qnr_split(m_current.qnr, x, y);
  if (r.read_bit()) {
    if (r.read_bit()) {  // package change
      if (r.read_bit()) {
        package = r.read_bits(8);
      } else {
        int32_t d = r.read_signed(5);
        // A stored 0 thus means +1 and a stored 3 means +4; negative values stay as they are.
        if (d >= 0) ++d;  // 0 is never coded
        package += static_cast<uint32_t>(d);
      }
    }
    if (r.read_bit()) {  // level change
      const uint32_t n = r.read_bits(4);
      // From x = 5 at level 3 to level 5, x becomes 11 << 1 = 22, within the descendants 20 to 23.
      // Otherwise the shift gives the ancestor, or the same tile when n equals level.
      if (n > level) {  // the middle descendant
        x = (2 * x + 1) << (n - level - 1);
        y = (2 * y + 1) << (n - level - 1);
      } else {
        x >>= level - n;
        y >>= level - n;
      }
      level = n;
    }
  }
  for (uint32_t* axis : {&x, &y}) {
    if (r.read_bit()) {
      // An offset of 0 would change nothing, so it serves as the escape to an absolute coordinate
      // of level bits.
      const int32_t d = r.read_signed(2);
      *axis = d != 0 ? *axis + static_cast<uint32_t>(d) : r.read_bits(level);
    }
  }
  if (r.read_bit()) {
    index = r.read_bit() ? r.read_bits(24) : index + static_cast<uint32_t>(r.read_signed(11));
  } else {
    index += r.read_bits(3);
  }
  // m_current is still untouched here, so a failed read leaves the last good id in place.
  if (r.overrun() || r.remaining_bits() < m_end) return false;
  // Bits 21 to 23 of an index word are the direction and graph level, which
  // stored ids never carry: an absolute 24-bit index keeps its low 21 bits.
  m_current = {make_index_word(package, index & kElementIndexMask), qnr_make(x, y, level)};
  return true;
}

const ElementId* GSegmentIdReader::next() {
  const uint32_t j = static_cast<uint32_t>(m_index + 1);
  if (j < m_cached) {
    m_current = m_cache[j];
    m_index = static_cast<int32_t>(j);
    // After the last cached id the stream resumes where that id ended; m_current already holds it
    // as the base for the next one.
    if (j + 1 == m_cached) {
      m_reader = m_after_cache;
      m_at_end = m_reader.remaining_bits() == m_end;
    }
    return &m_current;
  }
  if (m_at_end) return nullptr;
  if (!decode_one()) {
    m_at_end = true;
    return nullptr;
  }
  m_index = static_cast<int32_t>(j);
  m_at_end = m_reader.remaining_bits() == m_end;
  // An id joins the cache just when it directly follows those already there, so positions in the
  // cache equal list indexes.
  if (j < m_cache_size && j == m_cached) {
    m_cache.push_back(m_current);
    ++m_cached;
    m_after_cache = m_reader;
  }
  return &m_current;
}

const ElementId* GSegmentIdReader::at(int32_t i) {
  if (i < 0) return nullptr;
  // A cached id is answered without moving the reader, so m_index may differ from i afterwards.
  if (static_cast<uint32_t>(i) < m_cached) return m_cache.at_ptr(static_cast<uint32_t>(i));
  if (i == m_index) return &m_current;
  if (i < m_index) rewind();
  const ElementId* id = &m_current;
  while (m_index < i) {
    id = next();
    if (!id) return nullptr;
  }
  return id;
}

Status GSegmentIdReader::get(int32_t i, ElementId& out) {
  const ElementId* id = at(i);
  if (!id) return kNoIdAtIndex;
  out = *id;
  return kOk;
}

int32_t GSegmentIdReader::find(const ElementId& id, int32_t after) {
  // A reader beyond after would miss the ids in between. With after = 4, one at 9 restarts, while
  // one at 2 goes on and skips 3 and 4 by the index test.
  if (m_index > after) rewind();
  while (const ElementId* e = next())
    if (m_index > after && *e == id) return m_index;
  return -1;
}

Status read_segment_id_list(GBitReader& r, uint32_t count, GVector<ElementId>& out) {
  GSegmentIdReader list;
  const uint32_t size = list.open(r, 0);
  // The list works on its own copy of the reader, so r moves past the whole list however many ids
  // are taken from it.
  r.skip(size);
  // Every id takes at least one bit of the list.
  if (r.overrun() || !list.is_intact() || count > size) return kCorruptRecord;
  if (out.reserve(out.size() + count) != 0) return kOutOfMemory;
  for (uint32_t i = 0; i < count; ++i) {
    const ElementId* id = list.next();
    if (!id) return kCorruptRecord;
    out.push_back(*id);
  }
  return kOk;
}

}  // namespace zcore
