#pragma once
// Segment packages of format version 50000 and above (every package id that
// no other decoder takes): an Elias-gamma item count; a segment-id list with
// the element id of each item; the two Rice parameters (5 bits each); per
// item one bit, flag bit 1 (the element ends here), and a Rice polyline.
// Flag bit 0 is computed: the item's id has the node's qnr and differs from
// the id of the item before. Items are in increasing id order (qnr, then
// index word), so get_element_parts can search them.
#include "mapdata/decoders/GSegmentNoIdDecoder.h"

namespace zcore {

class GSegmentDecoder : public GSegmentNoIdDecoder {
 public:
  explicit GSegmentDecoder(const PackageContext& context, GMapDataManager* manager = nullptr)
      : GSegmentNoIdDecoder(context, manager) {}

  Status decode(GBitReader& r) override;
};

}  // namespace zcore
