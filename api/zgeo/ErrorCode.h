#pragma once
// The numbers that API operations return and listeners receive. They are
// fixed: the plug-ins compare against them and hand some to page scripts.
#include <cstdint>

namespace zgeo {

enum ErrorCode : uint32_t {
  ERR_OK = 0,
  ERR_FAILED = 1,             // failure without a more precise code
  ERR_NO_MEMORY = 2,          // an allocation failed
  ERR_BAD_ARGUMENT = 3,       // out of range, unsupported combination, unusable object
  ERR_NOT_READY = 4,          // not initialised, or not in a state that allows the call
  ERR_DATA_FILE = 5,          // the map data file cannot be opened
  ERR_UNKNOWN_CATEGORY = 6,   // a place category name is not known
  ERR_NO_ROUTE = 0x3000,
  ERR_ROUTE_START = 0x3001,        // the start of a leg is not on the road data
  ERR_ROUTE_DESTINATION = 0x3002,  // the destination of a leg is not on the road data
  ERR_ROUTE_TOO_LONG = 0x3003,     // the leg is longer than the mode allows
  ERR_ROUTING_RUNNING = 0x3004,
  ERR_ROUTING_CANCELLED = 0x3005,
  ERR_BAD_RENDER_BUFFER = 0x3500,
  ERR_GEOCODER_NO_MODEL = 0x5000,
  ERR_GEOCODER_BUSY = 0x5001,
  ERR_GEOCODER_BAD_QUERY = 0x5002,
  ERR_GEOCODER_FAILED = 0x5003,
  ERR_GEOCODER_CANCELLED = 0x5004,
};

}  // namespace zgeo
