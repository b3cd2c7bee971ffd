#pragma once
// What a map view is set up with: the folder of its TrueType fonts, the path
// of its resource container and the map type.
#include <cstdint>

#include "zgeo/Export.h"
#include "zgeo/ustring.h"

namespace zgeo {

class ZGEO_API MapOptions {
 public:
  // The renderer draws TYPE_NORMAL for any other value.
  enum MapType : uint32_t {
    TYPE_NORMAL = 1,     // the vector road map
    TYPE_SATELLITE = 2,  // bitmap tiles under route, places and labels
    TYPE_HYBRID = 3,     // bitmap tiles under the vector road map
    TYPE_RELIEF = 4,     // the vector road map over elevation tiles
  };

  MapOptions(const ustring& fonts_dir, const ustring& res_file_path, MapType map_type)
      : m_fonts_dir(fonts_dir), m_res_file_path(res_file_path), m_map_type(map_type) {}

  const ustring& get_fonts_dir() const { return m_fonts_dir; }
  const ustring& get_res_file_path() const { return m_res_file_path; }
  MapType get_map_type() const { return m_map_type; }

 private:
  ustring m_fonts_dir;
  ustring m_res_file_path;
  MapType m_map_type;
};

}  // namespace zgeo
