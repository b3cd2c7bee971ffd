#include "zgeo/MapListener.h"

namespace zgeo {

// Out of line: the listener's type information lives in the library.
MapListener::~MapListener() = default;

}  // namespace zgeo
