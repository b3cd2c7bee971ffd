#include "mapdata/decoders/GSegmentDecoder.h"

namespace zcore {

Status GSegmentDecoder::decode(GBitReader& r) {
  fail(kOk);
  // An item takes at least one id bit, its flag bit, the gamma bit of its
  // point count and two Rice codes.
  const uint32_t n = read_gamma_count(r, 7);
  if (n == 0) return kCorruptRecord;
  Status s = read_segment_id_list(r, n, m_ids);
  if (s != kOk) return fail(s);
  const GRicePolylineDecoder polylines = read_rice_parameters(r);
  if (m_items.reserve(n) != 0) return fail(kOutOfMemory);
  for (uint32_t i = 0; i < n; ++i) {
    const uint8_t ends = r.read_bit() ? kPartEnds : 0;
    s = read_rice_item(r, polylines, start_flag(i) | ends);
    if (s != kOk) return fail(s);
  }
  return kOk;
}

}  // namespace zcore
