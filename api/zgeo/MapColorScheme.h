#pragma once
// The look of a map view: day or night. A scheme without name (0) is not
// valid; a map view starts with DAY.
#include <cstdint>

#include "zgeo/Export.h"

namespace zgeo {

class ZGEO_API MapColorScheme {
 public:
  enum Name : uint32_t { DAY = 1, NIGHT = 2 };

  MapColorScheme(Name name) : m_name(name) {}

  Name get_name() const { return m_name; }
  bool is_valid() const { return m_name != 0; }

 private:
  Name m_name;
};

}  // namespace zgeo
