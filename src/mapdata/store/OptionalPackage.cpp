/*
 * The node is looked up only after the package request fails, so any package failure on a present
 * node gives kOk with ref empty.
 */
#include "mapdata/store/OptionalPackage.h"

#include "mapdata/store/GMapDataManager.h"

namespace zcore {

Status get_optional_package(GMapDataManager& manager, uint32_t qnr, uint32_t package_id, GPackageRef& ref,
                            uint32_t* size) {
  const Status s = manager.get_package(qnr, package_id, ref, size);
  if (s == kOk) return kOk;
  ref.release();
  const Status node = manager.find_qnode(qnr);
  return node == kOk ? kOk : node;
}

}  // namespace zcore
