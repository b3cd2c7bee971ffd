#pragma once
// Segment packages below format version 50000 (and packages 8, 19, 20 and
// 80 there): an 8-bit-escaped item count; a segment-id list with the element
// id of each item; per item its flag bits and a delta polyline (count width
// 5, bias 4; widths 12, 8 and 12 from the tile centre, running on from item
// to item). With option byte 17 of header 0 below 1 (as a signed byte, so
// also when absent) both flag bits are read, bit 0 first; otherwise only bit
// 1 and bit 0 is computed as in GSegmentDecoder.
#include "mapdata/decoders/GSegmentDecoder.h"

namespace zcore {

class GSegmentDecoder4Older : public GSegmentDecoder {
 public:
  explicit GSegmentDecoder4Older(const PackageContext& context, GMapDataManager* manager = nullptr)
      : GSegmentDecoder(context, manager) {}

  Status decode(GBitReader& r) override;
};

}  // namespace zcore
