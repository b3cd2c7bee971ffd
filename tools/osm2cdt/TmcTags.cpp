/*
 * Turns a node's flat tag list into TMC points in two steps. Tags are first grouped by the two
 * numbers in their key, because the fields of one location arrive as separate tags. A group with a
 * usable LocationCode then becomes one point, in ascending (cid, table) order whatever order the
 * tags had.
 */
#include "osm2cdt/TmcTags.h"

#include <cstdio>
#include <map>

namespace zgeo_osm {
namespace {

constexpr uint32_t kMaxCode = 65535;

// A decimal number from 1 to kMaxCode, else 0.
uint32_t code_of(const std::string& text) {
  // Five digits keep v at 99999 or below, so it cannot overflow before the range check: "70000"
  // passes the loop and then gives 0.
  if (text.empty() || text.size() > 5) return 0;
  uint32_t v = 0;
  for (char c : text) {
    if (c < '0' || c > '9') return 0;
    v = v * 10 + static_cast<uint32_t>(c - '0');
  }
  return v <= kMaxCode ? v : 0;
}

// "TMC:cid_N:tabcd_T:" followed by the field name.
bool split_key(const std::string& key, uint32_t& cid, uint32_t& table, std::string& field) {
  unsigned long c = 0, t = 0;
  int used = 0;
  // sscanf returns 2 even if the last colon is missing, but %n is then not reached and used stays
  // 0. For "TMC:cid_58:tabcd_1:LocationCode" used is 19, where the field name starts.
  if (std::sscanf(key.c_str(), "TMC:cid_%lu:tabcd_%lu:%n", &c, &t, &used) != 2 || used <= 0) return false;
  if (c > 0xFFFF || t > 0xFFFF) return false;
  cid = static_cast<uint32_t>(c);
  table = static_cast<uint32_t>(t);
  field = key.substr(static_cast<size_t>(used));
  return true;
}

}  // namespace

void add_tmc_points(int64_t node, const std::vector<std::pair<std::string, std::string>>& tags,
                    std::vector<OsmTmcPoint>& out, std::map<std::string, uint32_t>& dropped) {
  std::map<std::pair<uint32_t, uint32_t>, std::map<std::string, std::string>> prefixes;
  for (const auto& [key, value] : tags) {
    uint32_t cid = 0, table = 0;
    std::string field;
    if (split_key(key, cid, table, field)) prefixes[{cid, table}][field] = value;
  }
  for (const auto& [prefix, fields] : prefixes) {
    const auto code = fields.find("LocationCode");
    // Not counted as dropped: the prefix names no location at all.
    if (code == fields.end()) continue;
    OsmTmcPoint p;
    p.node = node;
    p.cid = prefix.first;
    p.table = prefix.second;
    p.location = code_of(code->second);
    if (p.location == 0) {
      ++dropped["TMC location: LocationCode not a number from 1 to 65535"];
      continue;
    }
    // A malformed neighbour code becomes 0, the same as an absent one, and the point is kept.
    if (const auto f = fields.find("NextLocationCode"); f != fields.end()) p.next = code_of(f->second);
    if (const auto f = fields.find("PrevLocationCode"); f != fields.end()) p.prev = code_of(f->second);
    if (const auto f = fields.find("Direction"); f != fields.end()) {
      if (f->second == "positive") p.direction = OsmTmcPoint::kPositive;
      if (f->second == "negative") p.direction = OsmTmcPoint::kNegative;
    }
    out.push_back(p);
  }
}

}  // namespace zgeo_osm
