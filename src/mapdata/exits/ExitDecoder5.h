#pragma once
// Exit packages of format version 50000 and above (docs/formats.md, "Exit
// packages, version 5"): per record a kind bit, two ids, two texts and a
// number of entry pairs whose texts come from two more name blocks.
#include "mapdata/exits/ExitDecoder.h"

namespace zcore {

class ExitDecoder5 : public ExitDecoder {
 public:
  explicit ExitDecoder5(const PackageContext& context, GMapDataManager* manager = nullptr)
      : ExitDecoder(context, manager) {}

  Status decode(GBitReader& r) override;

  // The first record whose first id is the route's element at from.
  const GExitInfo* find(const ElementId* route, uint32_t count, uint32_t from, uint32_t to) const override;
};

}  // namespace zcore
