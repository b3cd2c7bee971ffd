#pragma once
// Exit packages below format version 50000 (docs/formats.md, "Exit
// packages, version 4"): a list of the package's element ids, name blocks A
// and B, then records whose ids index that list and whose texts index A
// (entries) and B (the first text). With option byte 19 of header 0 above 1
// every record also carries direction entries (type 2).
#include "mapdata/exits/ExitDecoder.h"

namespace zcore {

class ExitDecoder4 : public ExitDecoder {
 public:
  explicit ExitDecoder4(const PackageContext& context, GMapDataManager* manager = nullptr)
      : ExitDecoder(context, manager) {}

  Status decode(GBitReader& r) override;

  // Needs one of the package's ids among route[from .. to]; then the first
  // record whose first id occurs exactly once in route[0 .. from] and, when
  // it has a second id, whose second id occurs exactly once after from up
  // to the first element after from equal to route[to] (route[to] itself
  // when there is none). Ids after the second are not compared.
  const GExitInfo* find(const ElementId* route, uint32_t count, uint32_t from, uint32_t to) const override;

  uint32_t package_id_count() const { return m_package_ids.size(); }

 private:
  GVector<ElementId> m_package_ids;
};

}  // namespace zcore
