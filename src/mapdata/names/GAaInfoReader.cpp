/*
 * Steps through area-info records, which vary in length and are decoded from front to back. The
 * constructor opens both id lists and keeps a reader at the first record; rewind restarts from
 * that copy. next and skip share read_record, seek builds on both, and find turns an id into a
 * record number for seek. A damaged head is kept in m_status and makes these reading calls return
 * at once.
 */
#include "mapdata/names/GAaInfoReader.h"

#include "common/geometry/Qnr.h"
#include "mapdata/decoders/MapBitCodes.h"

namespace zcore {
namespace {

constexpr uint32_t kCountWidth = 5;
constexpr uint32_t kCountBias = 4;

}  // namespace

GAaInfoReader::GAaInfoReader(const uint8_t* package, size_t size, uint32_t qnr, uint32_t shift,
                             TextEncoding encoding)
    : m_shift(shift), m_encoding(encoding) {
  qnr_center(qnr, m_centre);
  GBitReader r(package, size);
  const uint32_t count = read_count(r);
  r.skip(m_list_a.open(r, 0));
  r.skip(m_list_b.open(r, 0));
  // A record takes at least 16 bits (kind, unused bit, length, b, points).
  if (r.overrun() || uint64_t{count} * 16 > r.remaining_bits()) {
    m_status = kCorruptRecord;
  } else {
    m_count = static_cast<int32_t>(count);
  }
  // Taken after both lists are skipped, so it stands at the first record.
  m_first = r;
  rewind();
}

GAaInfoReader::~GAaInfoReader() {
  m_list_a.release();
  m_list_b.release();
}

void GAaInfoReader::rewind() {
  m_reader = m_first;
  m_current = -1;
  m_point_count = 0;
  m_kind = 0;
  // Delta state carries over from record to record, so going back to the start needs a fresh
  // decoder as well as a fresh reader.
  m_decoder.init(PolylineWidths{}, kCountWidth, kCountBias, m_shift, m_centre, m_points, 3);
  m_list_a.rewind();
  m_list_b.rewind();
}

Status GAaInfoReader::read_record(char16_t* text, uint32_t* length) {
  m_kind = m_reader.read_bits(4);
  read_flag(m_reader);
  const uint32_t units = read_counted_text(m_reader, m_encoding, text);
  if (length) *length = units;
  const uint32_t n = 2 + m_reader.read_bit();
  const Status s = m_decoder.read_points(m_reader, n);
  ++m_current;
  m_point_count = s == kOk ? n : 0;
  return s;
}

Status GAaInfoReader::next(char16_t* text, uint32_t* length) {
  if (length) *length = 0;
  if (m_status != kOk) return m_status;
  if (m_current + 1 >= m_count) return kRecordIndexPastEnd;
  m_list_a.next();
  m_list_b.next();
  return read_record(text, length);
}

Status GAaInfoReader::skip() {
  if (m_status != kOk) return m_status;
  if (m_current + 1 >= m_count) return kRecordIndexPastEnd;
  return read_record(nullptr, nullptr);
}

Status GAaInfoReader::seek(int32_t i, char16_t* text, uint32_t* length) {
  if (length) *length = 0;
  if (m_status != kOk) return m_status;
  if (i < 0 || i >= m_count) return kRecordIndexPastEnd;
  // Asking for the current record also rewinds, since its bits are already consumed. From record
  // 2, seek(5) skips 3 and 4 and lets next read 5.
  if (i <= m_current) rewind();
  while (m_current < i - 1) {
    const Status s = skip();
    if (s != kOk) return s;
  }
  return next(text, length);
}

Status GAaInfoReader::find(const ElementId& id, char16_t* text, uint32_t* length) {
  if (length) *length = 0;
  if (m_status != kOk) return m_status;
  const int32_t i = m_list_a.find(id, -1);
  if (i < 0 || i >= m_count) return kRecordIndexPastEnd;
  if (m_current < 0)
    m_list_a.rewind();
  else
    m_list_a.at(m_current);
  return seek(i, text, length);
}

}  // namespace zcore
