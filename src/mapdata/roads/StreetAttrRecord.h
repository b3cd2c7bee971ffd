#pragma once
// One attribute record of a street-attribute package (docs/formats.md,
// "Street-attribute record"): direction, coarser flag, end qnr relative to
// the QNode's own qnr, heading, length, then the optional access bits and
// flags and, from record version 2 on, the optional lanes.
#include <cstdint>

#include "common/coding/GBitReader.h"
#include "common/core/Status.h"
#include "mapdata/roads/GSegmentAttr.h"

namespace zcore {

// What a record is read against: the QNode that holds it and the record
// version (the dataset's street-attribute version, -1 when not declared).
struct StreetAttrRecordFormat {
  uint32_t qnr = 0;
  int8_t version = -1;
};

// Lengths of the short length code, in metres.
inline constexpr uint16_t kShortLengths[16] = {0, 12, 25, 37, 50, 62, 75, 87, 100, 125, 150, 175, 200, 225, 250, 300};
inline constexpr uint32_t kLongLengthUnit = 50;  // metres per step of the 8-bit length code

// A length code: a bit 1 and 8 bits of 50 m steps, or a bit 0 and a 4-bit
// index into kShortLengths. The through-path records of the link package
// use it too.
uint32_t read_attr_length(GBitReader& r);

// Reads one record into the direction, coarser flag, end qnr, heading,
// length, access bits, flags and lanes of out (the id and speeds stay).
// kCorruptRecord when the record runs past the stream's end or declares more
// lanes than the lane sets hold; out is then partly written.
Status read_attr_record(GBitReader& r, const StreetAttrRecordFormat& format, GSegmentAttrPart& out);

}  // namespace zcore
