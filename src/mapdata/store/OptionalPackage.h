#pragma once
// A package that a present QNode may lack: the manager's get_package, told
// apart into a node without the package and a node that cannot be had.
#include <cstdint>

#include "common/core/Status.h"
#include "mapdata/store/GPackageRef.h"

namespace zcore {

class GMapDataManager;

// 0 with the package in ref (size, when given, its byte count); 0 with ref
// empty when the QNode is present without the package; else the manager's
// status for the QNode.
Status get_optional_package(GMapDataManager& manager, uint32_t qnr, uint32_t package_id, GPackageRef& ref,
                            uint32_t* size = nullptr);

}  // namespace zcore
