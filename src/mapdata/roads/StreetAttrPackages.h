#pragma once
// The companion packages that carry the attributes, speeds and junction
// links of a QNode's road segments, by the QNode's level: the full network
// at level 14 and the coarser networks at levels 13 and 12 each have their
// own. Any level other than 13 and 12 reads the level-14 packages.
#include <cstdint>

namespace zcore {

struct StreetAttrPackages {
  uint8_t attributes;
  uint8_t average_speeds;
  uint8_t speed_limits;
  uint8_t links;  // what the segment resolver and the routing graph pass to GSegIdMap::load
};

inline constexpr uint8_t kSpeedLimitPackage = 87;
inline constexpr uint8_t kStreetAttrPackage14 = 70;

constexpr StreetAttrPackages street_attr_packages(uint32_t level) {
  if (level == 13) return {49, 89, kSpeedLimitPackage, 48};
  if (level == 12) return {44, 90, kSpeedLimitPackage, 43};
  return {kStreetAttrPackage14, 88, kSpeedLimitPackage, 69};
}

// The routing key of a coarser network keeps the low bits for the level-14
// element index and puts the class above them: 10 bits at level 13, 8 at
// level 12. An element whose index reaches the limit cannot be in that
// network.
constexpr uint32_t routing_index_limit(uint32_t level) {
  return level == 13 ? 1024 : level == 12 ? 256 : 0xFFFFFFFFu;
}

}  // namespace zcore
