/*
 * Reads label records one after another, each a text with an optional point. open checks the head
 * and sets the count, and next consumes one record per call. Callers should loop on at_end,
 * because next also returns false for a valid record without a point.
 */
#include "mapdata/names/GInfoRecordReader.h"

#include "mapdata/decoders/MapBitCodes.h"

namespace zcore {
namespace {

constexpr uint32_t kCountWidth = 2;
constexpr uint32_t kCountBias = 2;

}  // namespace

Status GInfoRecordReader::open(const uint8_t* package, size_t size, uint32_t leading_bits,
                               PackedGeoCoordinate origin, uint32_t shift, TextEncoding encoding) {
  m_reader.init(package, size);
  m_leading_bits = leading_bits;
  m_encoding = encoding;
  m_index = 0;
  m_text[0] = 0;
  m_decoder.init(PolylineWidths{}, kCountWidth, kCountBias, shift, origin, nullptr, 0);
  const uint32_t count = read_count(m_reader);
  skip_flagged(m_reader);
  // A record takes at least its text's skipped bit, its length and bit p.
  if (m_reader.overrun() || uint64_t{count} * 10 > m_reader.remaining_bits()) {
    m_count = 0;
    m_status = kCorruptRecord;
  } else {
    m_count = count;
    m_status = kOk;
  }
  return m_status;
}

bool GInfoRecordReader::next(const char16_t** text, uint32_t* length, PackedGeoCoordinate* point) {
  *text = m_text;
  *length = 0;
  m_text[0] = 0;
  if (at_end()) return false;
  m_reader.skip(m_leading_bits);
  const uint32_t units = read_text(m_reader, m_encoding, m_text);
  ++m_index;
  bool has_point = m_reader.read_bit() != 0;
  // A local point leaves the caller's *point untouched unless a whole record with a point was
  // read.
  PackedGeoCoordinate p;
  if (has_point) m_decoder.read_point(m_reader, p);
  if (m_reader.overrun()) {
    m_text[0] = 0;
    // Makes at_end true, so a loop over the records stops here.
    m_index = m_count;
    m_status = kCorruptRecord;
    return false;
  }
  *length = units;
  if (has_point) *point = p;
  return has_point;
}

}  // namespace zcore
