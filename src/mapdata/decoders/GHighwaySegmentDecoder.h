#pragma once
// Highway packages (8, 19, 20 and 80) of format version 50000 and above: an
// Elias-gamma item count; a name block; the two Rice parameters (5 bits
// each); per item k (Elias gamma) and a Rice polyline. A name index starts
// at 0: an item with k = 1 has no name, any other takes the name at the
// index, which then grows by k - 1. A named item past the name list makes
// the package corrupt.
#include "mapdata/names/GNameTable.h"
#include "mapdata/decoders/GSegmentNoIdDecoder.h"

namespace zcore {

class GHighwaySegmentDecoder : public GSegmentNoIdDecoder {
 public:
  explicit GHighwaySegmentDecoder(const PackageContext& context, GMapDataManager* manager = nullptr)
      : GSegmentNoIdDecoder(context, manager) {}

  // Also answers the name block's status (1 when it does not uncompress).
  Status decode(GBitReader& r) override;

  // Item i's name, null when it has none or i is not below the item count.
  const char16_t* name(uint32_t i) const {
    return i < m_name_of.size() ? m_names.name(m_name_of[i]) : nullptr;
  }

 private:
  static constexpr uint32_t kNoName = 0xFFFFFFFFu;

  // fail, and the names too.
  Status fail_names(Status s);

  GNameTable m_names;
  GVector<uint32_t> m_name_of;  // per item its name's index, or kNoName
};

}  // namespace zcore
