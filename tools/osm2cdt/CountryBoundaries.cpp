/*
 * Paints country quadtrees from the boundary relations of an extract. A relation runs through
 * checks in turn: a known code, no missing ways, closed rings, known nodes. The first check it
 * fails adds a reason to the skipped list and the loop moves on, so a broken relation doesn't stop
 * the others. The trees are shared between relations, because two countries can fall under one
 * parent node, and are written out only after the last relation.
 */
#include "osm2cdt/CountryBoundaries.h"

#include <algorithm>
#include <stdexcept>

#include "common/geometry/Qnr.h"
#include "fixtures/CountryQuadtreeWriter.h"
#include "osm2cdt/BoxCut.h"
#include "osm2cdt/CountryAlpha2.h"
#include "osm2cdt/CountryPackage.h"
#include "osm2cdt/RoadNetwork.h"

namespace zgeo_osm {
namespace {

using Ring = std::vector<zcore::PackedGeoCoordinate>;

// Follows a ray from the point towards greater x and flips the answer at each edge it crosses. One
// flag runs through all rings, so a point in a hole that crosses one outer and one inner edge ends
// as false. The strict test on both ends skips horizontal edges, which keeps yj - yi from being
// zero.
bool inside(const std::vector<Ring>& rings, double x, double y) {
  bool in = false;
  for (const Ring& ring : rings) {
    for (size_t i = 0, j = ring.size() - 1; i < ring.size(); j = i++) {
      const double xi = ring[i].x, yi = ring[i].y, xj = ring[j].x, yj = ring[j].y;
      if ((yi > y) != (yj > y) && x < (xj - xi) * (y - yi) / (yj - yi) + xi) in = !in;
    }
  }
  return in;
}

std::string upper_ascii(std::string s) {
  for (char& c : s) {
    if (c >= 'a' && c <= 'z') c = static_cast<char>(c - 'a' + 'A');
  }
  return s;
}

}  // namespace

// Grows a ring from the first unused way by matching its last node id. From {1,2,3}, {5,4,3} and
// {5,1} it gets 1,2,3, then the second way reversed gives 1,2,3,4,5, and the third closes it with
// 1. The shared id is skipped at each join.
std::optional<std::vector<std::vector<int64_t>>> assemble_rings(const std::vector<std::vector<int64_t>>& ways) {
  std::vector<std::vector<int64_t>> rings;
  std::vector<bool> used(ways.size(), false);
  for (size_t start = 0; start < ways.size(); ++start) {
    if (used[start] || ways[start].empty()) continue;
    used[start] = true;
    std::vector<int64_t> ring = ways[start];
    while (ring.front() != ring.back()) {
      bool extended = false;
      for (size_t w = 0; w < ways.size() && !extended; ++w) {
        if (used[w] || ways[w].empty()) continue;
        if (ways[w].front() == ring.back()) {
          ring.insert(ring.end(), ways[w].begin() + 1, ways[w].end());
        } else if (ways[w].back() == ring.back()) {
          ring.insert(ring.end(), ways[w].rbegin() + 1, ways[w].rend());
        } else {
          continue;
        }
        used[w] = true;
        extended = true;
      }
      if (!extended) return std::nullopt;
    }
    if (ring.size() < 4) return std::nullopt;  // a closed ring needs three corners
    rings.push_back(std::move(ring));
  }
  return rings;
}

BoundaryCountries boundary_country_packages(const OsmExtract& extract, const std::optional<GeoBox>& box) {
  BoundaryCountries out;
  std::map<uint32_t, zgeo_fixtures::CountryTreeSpec> trees;
  for (const OsmBoundary& b : extract.boundaries) {
    const std::string what = "relation " + std::to_string(b.id) + (b.name.empty() ? "" : " (" + b.name + ")");
    // The alpha-3 code, else the one of the alpha-2 code, in either case
    // ("ad" is common).
    std::string iso3;
    for (const std::string& code : {upper_ascii(b.iso3), alpha3_from_alpha2(upper_ascii(b.iso2))}) {
      if (iso3.empty() && is_country_code(code)) iso3 = code;
    }
    if (iso3.empty()) {
      out.skipped.push_back(what + ": no known ISO3166-1:alpha3 or alpha-2 code");
      continue;
    }
    // Must stay behind the check above, since this lookup throws for an unknown code.
    const uint32_t country = country_index_of(iso3);
    if (b.missing_ways) {
      out.skipped.push_back(what + ": " + std::to_string(b.missing_ways) + " member ways not in the extract");
      continue;
    }
    std::vector<std::vector<int64_t>> members = b.outer;
    members.insert(members.end(), b.inner.begin(), b.inner.end());
    // Outer and inner ways can share one pool because the even-odd test needs no ring roles.
    const auto rings = assemble_rings(members);
    if (!rings || b.outer.empty()) {
      out.skipped.push_back(what + ": its ways do not close into rings");
      continue;
    }
    std::vector<Ring> polygon;
    bool complete = true;
    for (const std::vector<int64_t>& ids : *rings) {
      Ring& ring = polygon.emplace_back();
      for (int64_t id : ids) {
        auto it = extract.nodes.find(id);
        if (it == extract.nodes.end()) {
          // The break leaves only this ring; the flag is what skips the relation after the loop.
          complete = false;
          break;
        }
        ring.push_back(map_point(it->second, 0));
      }
    }
    if (!complete) {
      out.skipped.push_back(what + ": member nodes not in the extract");
      continue;
    }
    zcore::PackedGeoCoordinate low{~0u, ~0u}, high{0, 0};
    for (const Ring& ring : polygon) {
      for (const auto& p : ring) {
        low = {std::min(low.x, p.x), std::min(low.y, p.y)};
        high = {std::max(high.x, p.x), std::max(high.y, p.y)};
      }
    }
    uint32_t level = 14, x0 = 0, y0 = 0, x1 = 0, y1 = 0;
    for (;; --level) {
      zcore::qnr_split(zcore::qnr_from_point(low, level), x0, y0);
      zcore::qnr_split(zcore::qnr_from_point(high, level), x1, y1);
      // Each coarser level halves both sides of the tile span. About 3000 by 1000 tiles at level
      // 14 exceed the limit of 1,048,576, while about 1500 by 500 at level 13 fit. The product is
      // taken in 64 bits so that it can't wrap.
      if (level == kCountryLevel || uint64_t{x1 - x0 + 1} * (y1 - y0 + 1) <= (1u << 20)) break;
    }
    uint32_t tiles = 0;
    for (uint32_t y = y0; y <= y1; ++y) {
      for (uint32_t x = x0; x <= x1; ++x) {
        const uint32_t tile = zcore::qnr_make(x, y, level);
        if (box && !tile_meets_box(tile, *box)) continue;
        zcore::PackedGeoCoordinate centre;
        zcore::qnr_center(tile, centre);
        if (!inside(polygon, centre.x, centre.y)) continue;
        const uint32_t parent = zcore::qnr_to_level(tile, kCountryLevel);
        trees[parent].paint(parent, tile, country);
        ++tiles;
      }
    }
    // Listed even with 0 tiles, as when the box keeps out the whole country.
    out.used.push_back(iso3 + " (" + what + ", " + std::to_string(tiles) + " level-" + std::to_string(level) +
                       " tiles)");
  }
  for (const auto& [qnr, tree] : trees) out.packages[qnr] = zgeo_fixtures::CountryQuadtreeWriter::write(tree, qnr);
  return out;
}

}  // namespace zgeo_osm
