/*
 * Decodes the older segment layout: the id list first, then flags and a delta polyline per item.
 * Points pass through a fixed stack buffer and are appended to m_points, where an item finds them
 * by first and count.
 */
#include "mapdata/decoders/GSegmentDecoder4Older.h"

#include "common/geometry/Qnr.h"
#include "mapdata/decoders/GPolylineDecoder.h"
#include "mapdata/decoders/MapBitCodes.h"

namespace zcore {

Status GSegmentDecoder4Older::decode(GBitReader& r) {
  fail(kOk);
  const uint32_t n = read_count(r);
  // An item takes at least one id bit, a flag bit and a count of 6 bits.
  if (r.overrun() || n == 0 || uint64_t{n} * 8 > r.remaining_bits()) return kCorruptRecord;
  Status s = read_segment_id_list(r, n, m_ids);
  if (s != kOk) return fail(s);

  // A count is at most 255 (8-bit form) or 31 + 4.
  constexpr uint32_t kMaxPoints = 255;
  PackedGeoCoordinate buffer[kMaxPoints];
  PackedGeoCoordinate centre;
  qnr_center(m_context.qnr, centre);
  GPolylineDecoder polylines;
  // Set up once, outside the loop, because the current point and widths run on from item to item.
  polylines.init(PolylineWidths{}, 5, 4, m_context.shift, centre, buffer, kMaxPoints);
  // The cast makes a byte of 200 count as -56, so it too selects two stored flag bits.
  const bool two_flag_bits = static_cast<int8_t>(m_context.option17) < 1;
  if (m_items.reserve(n) != 0) return fail(kOutOfMemory);
  for (uint32_t i = 0; i < n; ++i) {
    Item item;
    item.flags = two_flag_bits ? static_cast<uint8_t>(r.read_bits(2))
                               : static_cast<uint8_t>(start_flag(i) | (r.read_bit() ? kPartEnds : 0));
    s = polylines.read_polyline(r, item.count);
    // The 8-bit count form can encode 0, and an item must have at least one point.
    if (s == kOk && item.count == 0) s = kCorruptRecord;
    if (s != kOk) return fail(s);
    item.first = m_points.size();
    if (m_points.insert(item.first, item.count, buffer) != 0 || m_items.push_back(item) != 0)
      return fail(kOutOfMemory);
  }
  return kOk;
}

}  // namespace zcore
