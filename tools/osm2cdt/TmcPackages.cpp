/*
 * Turns TMC location points into one table package per table QNode and an index package over
 * groups of them. build_tmc_packages first finds which written elements hold each map point, then
 * collects the locations into records per QNode, and finally encodes. Collecting must be complete
 * before encoding, because a record names the QNode of its neighbours, which may come later in the
 * extract. Points that cannot be placed are counted by reason in the result.
 */
#include "osm2cdt/TmcPackages.h"

#include <algorithm>
#include <set>
#include <tuple>
#include <unordered_map>

#include "common/geometry/Qnr.h"
#include "fixtures/TmcIndexWriter.h"
#include "fixtures/TmcTableWriter.h"

namespace zgeo_osm {
namespace {

using zgeo_fixtures::TmcNeighbour;
using zgeo_fixtures::TmcNeighbourRef;

constexpr uint32_t kGermanyCid = 58;
constexpr uint32_t kGermanyCountryCode = 13;

// (country code, table number, location code).
using LocationKey = std::tuple<uint32_t, uint32_t, uint32_t>;

struct Ref {
  uint32_t element;  // index into the network's elements
  uint32_t bit;
  uint32_t kind;
  // All three fields take part, so a set of refs drops exact repeats but keeps one element with
  // different bits or kinds.
  bool operator<(const Ref& o) const { return std::tie(element, bit, kind) < std::tie(o.element, o.bit, o.kind); }
};

// One location of one QNode: the refs of all its nodes there, the first
// neighbour codes given.
struct Record {
  std::set<Ref> refs;
  // Zero means that no neighbour is known.
  uint32_t next = 0;
  uint32_t prev = 0;
};

bool id_less(const zcore::ElementId& a, const zcore::ElementId& b) {
  return std::tie(a.qnr, a.index_word) < std::tie(b.qnr, b.index_word);
}

}  // namespace

// Zero stands for a country that is not handled; build_tmc_packages drops such points.
uint32_t tmc_country_code(uint32_t cid) { return cid == kGermanyCid ? kGermanyCountryCode : 0; }

std::vector<zgeo_fixtures::PackageTableEntry> tmc_package_table() {
  return {{kTmcTablePackage, kTmcTableLevel, 0, 255}, {kTmcIndexPackage, kTmcIndexLevel, 0, 255}};
}

TmcPackages build_tmc_packages(const RoadNetwork& net, const TiledRoads& roads, const OsmExtract& extract) {
  TmcPackages out;
  if (extract.tmc.empty()) return out;
  // The elements whose polyline holds each point.
  std::unordered_map<uint64_t, std::vector<uint32_t>> at_point;
  for (uint32_t i = 0; i < net.elements.size(); ++i) {
    if (i >= roads.ids.size() || roads.ids[i].is_none()) continue;
    for (const zcore::PackedGeoCoordinate& p : net.elements[i].points) {
      std::vector<uint32_t>& v = at_point[p.packed()];
      // Elements are visited in rising index order, so comparing with the last entry is enough to
      // list an element once, even if its polyline returns to the same point.
      if (v.empty() || v.back() != i) v.push_back(i);
    }
  }

  std::map<uint32_t, std::map<LocationKey, Record>> per_qnode;
  std::map<LocationKey, uint32_t> qnode_of;  // the QNode of a location's first node
  for (const OsmTmcPoint& t : extract.tmc) {
    const uint32_t country = tmc_country_code(t.cid);
    if (country == 0) {
      ++out.dropped["TMC location: location table of country id " + std::to_string(t.cid)];
      continue;
    }
    const auto node = extract.nodes.find(t.node);
    if (node == extract.nodes.end()) {
      ++out.dropped["TMC location: node without position"];
      continue;
    }
    const zcore::PackedGeoCoordinate p = map_point(node->second);
    // The match is exact: the node must convert to the very map coordinate of a polyline point,
    // with no search nearby.
    const auto elements = at_point.find(p.packed());
    if (elements == at_point.end()) {
      ++out.dropped["TMC location: node on no written road element"];
      continue;
    }
    const uint32_t qnr = zcore::qnr_from_point(p, kTmcTableLevel);
    const LocationKey key{country, t.table, t.location};
    // emplace keeps the first entry. A location whose nodes lie in two QNodes gets a record in
    // each, but neighbours refer to the QNode of its first placed node.
    qnode_of.emplace(key, qnr);
    Record& r = per_qnode[qnr][key];
    // Only the negative direction sets the bit. A point for both directions has bit 0 and is told
    // apart by kind 3.
    const uint32_t bit = t.direction == OsmTmcPoint::kNegative ? 1 : 0;
    const uint32_t kind = t.direction == OsmTmcPoint::kBoth ? 3 : 0;
    for (uint32_t e : elements->second) r.refs.insert({e, bit, kind});
    // The first nonzero code wins; later nodes of the location only fill a gap.
    if (r.next == 0) r.next = t.next;
    if (r.prev == 0) r.prev = t.prev;
  }

  // Index QNodes: their pairs and one block per table QNode.
  std::map<uint32_t, std::vector<std::pair<uint32_t, uint32_t>>> index_pairs;
  std::map<uint32_t, std::vector<zgeo_fixtures::TmcIndexBlock>> index_blocks;
  for (const auto& [table_qnr, records] : per_qnode) {
    const uint32_t qnr = table_qnr;  // a plain variable, which lambdas may capture
    zgeo_fixtures::TmcTableSpec spec;
    spec.direction_info = kTmcDirectionOption >= 1;
    std::set<std::pair<uint32_t, uint32_t>> pairs;
    std::vector<zcore::ElementId> ids;
    for (const auto& [key, r] : records) {
      pairs.insert({std::get<0>(key), std::get<1>(key)});
      for (const Ref& ref : r.refs) ids.push_back(roads.ids[ref.element]);
    }
    // Sorted and without duplicates, so that the binary search for each ref below finds its exact
    // position.
    std::sort(ids.begin(), ids.end(), id_less);
    ids.erase(std::unique(ids.begin(), ids.end()), ids.end());
    spec.segments = ids;
    spec.tables.assign(pairs.begin(), pairs.end());
    const uint32_t index_qnr = zcore::qnr_to_level(qnr, kTmcIndexLevel);
    // This list is shared by all table QNodes under one index QNode and is only appended to, so
    // positions already stored in earlier blocks stay valid. It follows first appearance, so a
    // pair's position here can differ from its table_index, which counts in the sorted list of its
    // own QNode.
    auto& ipairs = index_pairs[index_qnr];
    zgeo_fixtures::TmcIndexBlock block;
    block.qnr = qnr;
    for (const auto& [key, r] : records) {
      const std::pair<uint32_t, uint32_t> pair{std::get<0>(key), std::get<1>(key)};
      zgeo_fixtures::TmcLocationRecord rec;
      rec.table_index = static_cast<uint32_t>(std::find(spec.tables.begin(), spec.tables.end(), pair) - spec.tables.begin());
      rec.location = std::get<2>(key);
      auto neighbour = [&](uint32_t code) {
        const auto where = qnode_of.find({pair.first, pair.second, code});
        // A neighbour that was not placed anywhere is treated as lying in the record's own QNode.
        const uint32_t target = where == qnode_of.end() ? qnr : where->second;
        return TmcNeighbour{code, TmcNeighbourRef::to(qnr, target)};
      };
      if (r.next > 0) rec.positive = neighbour(r.next);
      if (r.prev > 0) rec.negative = neighbour(r.prev);
      for (const Ref& ref : r.refs) {
        const zcore::ElementId id = roads.ids[ref.element];
        const uint32_t index =
            static_cast<uint32_t>(std::lower_bound(ids.begin(), ids.end(), id, id_less) - ids.begin());
        rec.refs.push_back({index, ref.bit, ref.kind});
      }
      spec.locations.push_back(std::move(rec));
      auto ip = std::find(ipairs.begin(), ipairs.end(), pair);
      // The iterator is taken anew from insert, because growing the vector can invalidate the old
      // one.
      if (ip == ipairs.end()) ip = ipairs.insert(ipairs.end(), pair);
      block.entries.push_back({std::get<2>(key), static_cast<uint32_t>(ip - ipairs.begin())});
    }
    // Counts records, so a location present in two QNodes counts twice.
    out.written += static_cast<uint32_t>(spec.locations.size());
    out.bodies[{qnr, kTmcTablePackage}] = zgeo_fixtures::tmc_table_package(spec);
    index_blocks[index_qnr].push_back(std::move(block));
  }
  // Runs after all table QNodes, since each of them may still add pairs and blocks to its index
  // QNode.
  for (auto& [index_qnr, blocks] : index_blocks) {
    zgeo_fixtures::TmcIndexSpec spec;
    spec.tables = index_pairs[index_qnr];
    spec.blocks = std::move(blocks);
    out.bodies[{index_qnr, kTmcIndexPackage}] = zgeo_fixtures::tmc_index_package(spec);
  }
  return out;
}

}  // namespace zgeo_osm
