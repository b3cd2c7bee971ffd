#pragma once
// Names and texts of map elements looked up by element id, over the bytes of
// the package that holds them. The map-data manager's forms of these
// look-ups fetch the package (the QNode at the package's level containing
// the id's QNode, the shift from the package's table cell) and call these.
#include <cstddef>
#include <cstdint>

#include "common/text/GString.h"
#include "common/core/Status.h"
#include "common/text/TextEncoding.h"
#include "mapdata/roads/ElementId.h"

namespace zcore {

// The text of id's record in an area-info package (GAaInfoReader over the
// package of QNode package_qnr with the package's shift). 0 with out set when
// found; 1 when the id is not listed; 0 with out untouched when the id's qnr
// is 0 or package is null (no such package); kCorruptRecord for a package
// that ends inside its head or the records up to the id's.
Status read_element_name(const uint8_t* package, size_t size, uint32_t package_qnr, uint32_t shift,
                         TextEncoding encoding, const ElementId& id, GString& out);

// The text of id's record in an element-text package (package 39):
//   count M (read_count); a segment-id list of M ids; M records in list
//   order, each a counted text, a bit and, when it is 1, one point
//   (read_point; origin 0, widths 12, 8, 12, count width 5, bias 4).
// Results as read_element_name; 1 also when the list is empty or the id's
// index is not below M.
Status read_element_text(const uint8_t* package, size_t size, uint32_t shift, TextEncoding encoding,
                         const ElementId& id, GString& out);

}  // namespace zcore
