#include "mapdata/names/GPoiReader.h"

#include "common/geometry/Qnr.h"
#include "mapdata/decoders/MapBitCodes.h"

namespace zcore {

void GPoiReader::set_tile(uint32_t qnr, uint32_t package_shift) {
  PackedGeoCoordinate centre;
  qnr_center(qnr, centre);
  origin_x = centre.x;
  origin_y = centre.y;
  shift = package_shift;
}

namespace {

constexpr uint32_t kLongLengthMarker = 7;  // a block length's 3-bit e field followed by 8 bits

// A block length in bits: a (3 bits), b (10 bits), e (3 bits, 7 → 8 bits),
// e << 13 | b << 3 | a.
uint32_t read_block_length(GBitReader& r) {
  const uint32_t a = r.read_bits(3);
  const uint32_t b = r.read_bits(10);
  uint32_t e = r.read_bits(3);
  if (e == kLongLengthMarker) e = r.read_bits(8);
  return e << 13 | b << 3 | a;
}

}  // namespace

Status GPoiReader::read_head(GBitReader& r) {
  for (uint32_t& w : m_mask) w = 0;
  // The long form's marker byte is skipped; the short field starts with
  // the byte that was taken for a marker.
  const uint32_t first = r.read_bits(8);
  const bool long_form = first == kLongMaskMarker;
  const uint32_t categories = long_form ? kCategoryCount : kShortMaskCategories;
  const uint32_t field_bits = long_form ? kLongMaskFieldBits : kShortMaskFieldBits;
  uint32_t bit = 0;
  if (!long_form) {
    m_mask[0] = first;
    bit = 8;
  }
  for (; bit < categories; ++bit)
    if (r.read_bit()) m_mask[bit >> 5] |= 1u << (bit & 31);
  r.skip(field_bits - categories);

  for (uint32_t c = 0; c < kCategoryCount; ++c) m_counts[c] = has_category(c) ? read_count(r) : 0;
  uint64_t offset = 0;
  for (uint32_t c = 0; c < kCategoryCount; ++c) {
    m_offsets[c] = static_cast<uint32_t>(offset);
    if (m_counts[c]) offset += read_block_length(r);
    if (offset > UINT32_MAX) return kCorruptRecord;
  }
  m_blocks_end = static_cast<uint32_t>(offset);
  if (r.overrun()) return kCorruptRecord;
  return kOk;
}

Status GPoiReader::open(GBitReader& r, bool with_names, TextEncoding encoding) {
  m_next_name = 0;
  m_last_category = -1;
  m_has_names = false;
  m_names.clear();
  Status s = read_head(r);
  if (s != kOk) return s;
  s = with_names ? m_names.read(r, encoding) : GNameTable::skip(r);
  if (s != kOk) return s;
  m_has_names = with_names;
  m_width = r.read_bits(5);
  if (r.overrun()) return kCorruptRecord;
  m_blocks = r;

  // Every block lies in the package and holds its points' smallest codes:
  // per axis a sign bit, the Rice run's end and the width's bits.
  if (m_blocks_end > r.remaining_bits()) return kCorruptRecord;
  const uint64_t least_point_bits = 2 * (2 + uint64_t{m_width});
  for (uint32_t c = 0; c < kCategoryCount; ++c) {
    const uint32_t end = c + 1 < kCategoryCount ? m_offsets[c + 1] : m_blocks_end;
    if (m_counts[c] * least_point_bits > end - m_offsets[c]) return kCorruptRecord;
  }
  return kOk;
}

uint32_t GPoiReader::seek_category(uint32_t c, GBitReader& r) {
  if (c >= kCategoryCount) return 0;
  r = m_blocks;
  r.skip(m_offsets[c]);
  // The names run through the categories in order.
  uint32_t before = 0;
  for (uint32_t i = 0; i < c; ++i) before += m_counts[i];
  m_next_name = before;
  m_last_category = static_cast<int16_t>(c);
  return m_counts[c];
}

uint32_t GPoiReader::read_coordinate(GBitReader& r, uint32_t origin) const {
  const bool negative = r.read_bit();
  const uint32_t magnitude = r.read_rice(m_width);
  const uint32_t offset = shift < 32 ? magnitude << shift : 0;
  return negative ? origin - offset : origin + offset;
}

Status GPoiReader::read_next(GBitReader& r, PoiRecord& out) {
  if (m_has_names) {
    const char16_t* text = m_names.name(m_next_name++);
    if (!text) text = u"";
    uint32_t n = 0;
    while (text[n] && text[n] != u'\r') ++n;
    out.name = GString(text, n);
    if (text[n])
      out.phone = text + n + 1;
    else
      out.phone.set_empty();
  }
  out.x = read_coordinate(r, origin_x);
  out.y = read_coordinate(r, origin_y);
  return r.overrun() ? kCorruptRecord : kOk;
}

}  // namespace zcore
