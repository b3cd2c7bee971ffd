#pragma once
// The map-data manager's forms of the element name and text look-ups: the
// package is that of the QNode at the package's level that contains the
// id's QNode, read with the shift of the package's table cell and the map's
// text encoding.
#include <cstdint>

#include "common/core/Status.h"
#include "common/text/GString.h"
#include "mapdata/roads/ElementId.h"

namespace zcore {

class GMapDataManager;

inline constexpr uint32_t kCityAreaPackage = 13;
inline constexpr uint32_t kDistrictAreaPackage = 29;
inline constexpr uint32_t kPostalCodePackage = 39;

// The text of id's record in area-info package package_id (13 or 29). 0
// with out set; 0 with out untouched for a qnr of 0 or a QNode without the
// package; the manager's status when the package cannot be fetched; else
// the byte form's answer (1 when the id is not listed).
Status read_element_name(GMapDataManager& manager, const ElementId& id, GString& out, uint32_t package_id);
// The same over the element-text package 39.
Status read_element_text(GMapDataManager& manager, const ElementId& id, GString& out);

}  // namespace zcore
