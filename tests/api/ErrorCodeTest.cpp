/*
 * Pins the numeric value, size and underlying type of the error codes, the type at compile time
 * and the values in a table.
 */
#include "zgeo/ErrorCode.h"

#include <gtest/gtest.h>

#include <type_traits>

// The numbers are fixed: plug-ins compare against them and hand them to
// page scripts.
TEST(ErrorCode, NumbersAreFixed32BitValues) {
  // A changed width or signedness stops the build here, before any test runs.
  static_assert(sizeof(zgeo::ErrorCode) == 4);
  static_assert(std::is_same_v<std::underlying_type_t<zgeo::ErrorCode>, uint32_t>);
  struct Row {
    zgeo::ErrorCode code;
    uint32_t value;
  };
  // A new code needs its own row and a higher count below; the compiler asks for neither.
  const Row rows[] = {
      {zgeo::ERR_OK, 0},
      {zgeo::ERR_FAILED, 1},
      {zgeo::ERR_NO_MEMORY, 2},
      {zgeo::ERR_BAD_ARGUMENT, 3},
      {zgeo::ERR_NOT_READY, 4},
      {zgeo::ERR_DATA_FILE, 5},
      {zgeo::ERR_UNKNOWN_CATEGORY, 6},
      {zgeo::ERR_NO_ROUTE, 0x3000},
      {zgeo::ERR_ROUTE_START, 0x3001},
      {zgeo::ERR_ROUTE_DESTINATION, 0x3002},
      {zgeo::ERR_ROUTE_TOO_LONG, 0x3003},
      {zgeo::ERR_ROUTING_RUNNING, 0x3004},
      {zgeo::ERR_ROUTING_CANCELLED, 0x3005},
      {zgeo::ERR_BAD_RENDER_BUFFER, 0x3500},
      {zgeo::ERR_GEOCODER_NO_MODEL, 0x5000},
      {zgeo::ERR_GEOCODER_BUSY, 0x5001},
      {zgeo::ERR_GEOCODER_BAD_QUERY, 0x5002},
      {zgeo::ERR_GEOCODER_FAILED, 0x5003},
      {zgeo::ERR_GEOCODER_CANCELLED, 0x5004},
  };
  // Catches a row that was dropped or added without adjusting the count.
  EXPECT_EQ(std::size(rows), 19u);
  for (const Row& r : rows) EXPECT_EQ(static_cast<uint32_t>(r.code), r.value);
}
