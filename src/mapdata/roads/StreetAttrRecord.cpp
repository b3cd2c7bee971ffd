#include "mapdata/roads/StreetAttrRecord.h"

#include <cstring>

#include "common/geometry/Qnr.h"

namespace zcore {

namespace {

// The end qnr, coded against the QNode's own qnr q at level L: 0 → q;
// 10 + 2 bits → a side neighbour; 111 + 30 bits → absolute; 110 + 2 bits →
// a diagonal neighbour. Arithmetic on the qnr word, as stored.
uint32_t read_end_qnr(GBitReader& r, uint32_t q) {
  if (!r.read_bit()) return q;
  const uint32_t row = 1u << qnr_level(q);
  if (!r.read_bit()) {
    switch (r.read_bits(2)) {
      case 0: return q - 1;
      case 1: return q - row;
      case 2: return q + 1;
      default: return q + row;
    }
  }
  if (r.read_bit()) return r.read_bits(30);
  switch (r.read_bits(2)) {
    case 0: return q - row - 1;
    case 1: return q + row - 1;
    case 2: return q - row + 1;
    default: return q + row + 1;
  }
}

// n bits into a bit set, the i-th bit read into bit i.
void read_bit_set(GBitReader& r, uint32_t n, uint8_t* set) {
  for (uint32_t i = 0; i < n; ++i)
    if (r.read_bit()) set[i >> 3] |= static_cast<uint8_t>(1u << (i & 7));
}

}  // namespace

uint32_t read_attr_length(GBitReader& r) {
  if (r.read_bit()) return r.read_bits(8) * kLongLengthUnit;
  return kShortLengths[r.read_bits(4)];
}

Status read_attr_record(GBitReader& r, const StreetAttrRecordFormat& format, GSegmentAttrPart& out) {
  out.direction = static_cast<uint8_t>(r.read_bits(2));
  out.coarser = static_cast<uint8_t>(r.read_bit());
  out.end_qnr = read_end_qnr(r, format.qnr);
  out.heading = static_cast<uint8_t>(r.read_bits(3));
  out.length = read_attr_length(r);
  out.access = 0;
  out.flags = 0;
  if (r.read_bit()) {
    out.access = static_cast<uint16_t>(r.read_bits(2));
    out.flags = static_cast<uint16_t>(r.read_bits(format.version < 2 ? 8 : 13));
  }
  out.lane_count = 0;
  std::memset(out.lane_pairs, 0, sizeof out.lane_pairs);
  std::memset(out.lane_flags, 0, sizeof out.lane_flags);
  if (format.version >= 2) {
    if (r.read_bit()) {
      const uint32_t lanes = r.read_gamma();
      if (lanes > GSegmentAttrPart::kMaxLanes) return kCorruptRecord;
      out.lane_count = static_cast<uint8_t>(lanes);
    }
    if (r.read_bit()) {
      out.flags |= kAttrFlagLanePairs;
      read_bit_set(r, 2u * out.lane_count, out.lane_pairs);
    }
    if (r.read_bit()) {
      out.flags |= kAttrFlagLaneFlags;
      read_bit_set(r, out.lane_count, out.lane_flags);
    }
  }
  return r.overrun() ? kCorruptRecord : kOk;
}

}  // namespace zcore
