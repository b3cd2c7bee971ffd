#include "zgeo/GeoArea.h"

namespace zgeo {

// Out of line: the area's type information lives in the library.
GeoArea::~GeoArea() = default;

}  // namespace zgeo
