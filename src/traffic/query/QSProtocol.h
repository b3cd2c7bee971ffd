#pragma once
// The map server's query service as the traffic side uses it: service "qs"
// with path "qs", request type 5, and the tags of its requests and text
// replies (docs/formats.md, "Query-service requests and replies").
#include <cstdint>

namespace zcore::internal {

inline constexpr const char* kQSService = "qs";
inline constexpr const char* kQSPath = "qs";
inline constexpr uint16_t kQSRequestType = 5;

// Buffer of a request URL.
inline constexpr uint32_t kQSUrlBytes = 2048;

enum QSTag : uint8_t {
  kQSTagType = 1,
  kQSTagPoint = 40,
  kQSTagRadius = 41,
  kQSTagName = 100,
  kQSTagFirst = 101,
  kQSTagSecond = 102,
  kQSTagFlag = 103,
  kQSTagText = 105,
  kQSTagCountry = 110,
  kQSTagTable = 111,
  kQSTagLocation = 112,
  kQSTagDirection = 113,
  kQSTagExtent = 114,
  kQSTagElementIds = 120,
  kQSTagPoints = 121,
};

// The longest text a reply may carry, in UTF-16 units.
inline constexpr uint32_t kQSMaxTextUnits = 1024;
// The most road names a street-geometry reply may carry.
inline constexpr uint32_t kQSMaxGeometryNames = 64;

}  // namespace zcore::internal
