/*
 * Decodes a highway package in stream order: item count, name block, Rice parameters, then a name
 * step and a polyline per item. The name indexes form a list parallel to the inherited items, and
 * a failure clears the names with them.
 */
#include "mapdata/decoders/GHighwaySegmentDecoder.h"

namespace zcore {

Status GHighwaySegmentDecoder::fail_names(Status s) {
  m_names.clear();
  m_name_of.clear();
  return fail(s);
}

Status GHighwaySegmentDecoder::decode(GBitReader& r) {
  fail_names(kOk);
  // An item takes at least its k, the gamma bit of its point count and two
  // Rice codes.
  const uint32_t n = read_gamma_count(r, 6);
  if (n == 0) return kCorruptRecord;
  Status s = m_names.read(r, m_context.encoding);
  if (s == kOk && r.overrun()) s = kCorruptRecord;
  if (s != kOk) return fail_names(s);
  const GRicePolylineDecoder polylines = read_rice_parameters(r);
  if (m_items.reserve(n) != 0 || m_name_of.reserve(n) != 0) return fail_names(kOutOfMemory);
  uint64_t next_name = 0;
  for (uint32_t i = 0; i < n; ++i) {
    const uint32_t k = r.read_gamma();
    uint32_t name = kNoName;
    if (k != 1) {
      if (k == 0 || next_name >= m_names.count()) return fail_names(kCorruptRecord);
      name = static_cast<uint32_t>(next_name);
      // With next_name at 5, k = 3 gives this item name 5 and the next named item name 7. The sum
      // is 64 bits wide so that a huge k cannot wrap back to a valid index.
      next_name += k - 1;
    }
    m_name_of.push_back(name);
    s = read_rice_item(r, polylines, 0);
    if (s != kOk) return fail_names(s);
  }
  return kOk;
}

}  // namespace zcore
