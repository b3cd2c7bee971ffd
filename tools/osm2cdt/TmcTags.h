#pragma once
// The TMC location codes that OpenStreetMap carries on nodes:
// "TMC:cid_N:tabcd_T:LocationCode" with "NextLocationCode",
// "PrevLocationCode" and "Direction" under the same prefix.
#include <cstdint>
#include <map>
#include <string>
#include <utility>
#include <vector>

namespace zgeo_osm {

struct OsmTmcPoint {
  enum Direction : uint8_t { kBoth, kPositive, kNegative };
  int64_t node = 0;
  uint32_t cid = 0;       // the location table's country id
  uint32_t table = 0;     // tabcd
  uint32_t location = 0;  // LocationCode, above 0
  uint32_t next = 0;      // NextLocationCode, 0 when absent
  uint32_t prev = 0;      // PrevLocationCode, 0 when absent
  Direction direction = kBoth;  // "positive", "negative"; anything else both
};

// Appends one point per (cid, table) prefix among a node's tags whose
// LocationCode is a number from 1 to 65535 (codes that are not are left
// out and counted under their reason in dropped).
void add_tmc_points(int64_t node, const std::vector<std::pair<std::string, std::string>>& tags,
                    std::vector<OsmTmcPoint>& out, std::map<std::string, uint32_t>& dropped);

}  // namespace zgeo_osm
