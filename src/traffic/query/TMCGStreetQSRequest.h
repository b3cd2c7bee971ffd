#pragma once
// The road geometry of one TMC location, asked of the query service when
// the location cannot be resolved from local map data: the location
// (country, table, code, direction, extent) and a circle around a centre in
// map coordinates where the server looks for it.
#include <cstdint>

#include "traffic/query/QSRequestBase.h"

namespace zcore::internal {

class TMCGStreetQSRequest : public QSRequestBase {
 public:
  static constexpr uint32_t kDefaultRadius = 1000;

  TMCGStreetQSRequest() = default;
  TMCGStreetQSRequest(uint16_t country_code, uint16_t table_number, uint16_t location_code, uint8_t dir,
                      uint8_t ext, uint32_t centre_x, uint32_t centre_y, uint32_t radius_m = kDefaultRadius)
      : country(country_code),
        table(table_number),
        location(location_code),
        direction(dir),
        extent(ext),
        x(centre_x),
        y(centre_y),
        radius(radius_m) {}

  uint16_t country = 0;
  uint16_t table = 0;
  uint16_t location = 0;
  uint8_t direction = 0;
  uint8_t extent = 0;
  uint32_t x = 0;
  uint32_t y = 0;
  uint32_t radius = kDefaultRadius;
};

}  // namespace zcore::internal
